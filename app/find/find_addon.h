#pragma once
// find_addon: the window add-on that owns the window's find state, adds the
// find and toggle commands to the window's command table and keeps the
// state in the window session under "find_state".

#include <vector>

#include "app/window/app_addon.h"
#include "core/ref_counted.h"
#include "core/settings.h"

class app_window;
class find_state;
class menu_loader;
class resource_loader;
class settings_loader;
class sheet_list;
class TextServices;

class find_addon : public app_addon {
public:
    // The text services and loaders are handed on to the panels; any may
    // be null where no panel is made.
    find_addon(SP<settings> global_settings, TextServices* text, resource_loader* resources, menu_loader* menus,
               settings_loader* settings_files, app_window& window);
    ~find_addon() override;

    find_state& state() const { return *state_; }
    SP<find_state> const& shared_state() const { return state_; }
    app_window* window() const { return &window_; }

    void add_commands(std::vector<command*>* out) override;
    // The incremental find, find and replace panels, in that order; none
    // without the window's text services.
    void create_panels(std::vector<named_control>* out) override;
    void save_state(value* state) override;
    void load_state(value const& state) override;

    // The goto overlay's text to search for becomes the pattern.
    void set_find_text(std::string const& text);

    // Links the state to the active text sheet's control and runs the
    // operation; hides a shown find panel afterwards when asked.
    void run_find_operation(void (*operation)(find_state&), bool close_panel);

private:
    void apply_scrollbar_setting();

    SP<find_state> state_;
    SP<settings> settings_;
    TextServices* text_;
    resource_loader* resources_;
    menu_loader* menus_;
    settings_loader* settings_files_;
    app_window& window_;
    ::sheet_list* sheets_;
};

// The find add-on of an editor window, as the add-on factory makes it: the
// preferences and loaders are the window's.
SP<app_addon> make_find_addon(app_window& window);
