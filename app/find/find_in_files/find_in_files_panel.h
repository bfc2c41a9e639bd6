#pragma once
// find_in_files_panel: the window's bottom panel for searching across
// files: the Find, Where and Replace fields beside the option toggles that
// matter for a search in files, and the buttons Find, "..." and Replace.
// It edits the window's find state with the other find panels, keeps its
// own history of Where texts (kept in the session), offers the commands
// that fill the Where field, and starts and cancels the searches of its
// window.

#include <memory>
#include <string>
#include <vector>

#include "app/find/find_in_files/find_in_files_search.h"
#include "app/find/panel_parts.h"
#include "app/window/panels/dialog_panel_control.h"
#include "core/history_list.h"
#include "core/settings.h"
#include "ui/observe/observer.h"

class TextServices;
class app_window;
class button_control;
class command;
class find_state;
class grid_container_control;
class history_text_control;
struct menu_item;
class tandril_text_control;

extern theme_class find_in_files_panel_class;

class find_in_files_panel final : public dialog_panel_control {
public:
    find_in_files_panel(SP<find_state> state, SP<settings> global_settings, TextServices& text, app_window& window);
    ~find_in_files_panel() override;

    tandril_text_control* find_input() const { return find_input_.get(); }
    tandril_text_control* where_input() const { return where_input_.get(); }
    tandril_text_control* replace_input() const { return replace_input_.get(); }
    // By caption ("Find", "...", "Replace", "Close").
    button_control* button(substring caption) const;
    history_list& where_history() { return where_history_; }
    find_in_files_search& searches() { return searches_; }

    std::string where_text() const;
    void set_where_text(std::string const& text);

    void find_all();
    void replace_all();
    void clear_location();
    // The folder chooser, its folders appended to the Where field.
    void add_directory();
    void append_where_folders(std::vector<std::string> const& folders);
    // A comma when the field holds text, then the snippet expanded in it.
    void add_where_snippet(std::string const& snippet);
    // Sets the chosen options and the fields the arguments name.
    void apply_arguments(value const& args);
    // The "..." button: the package's "Find in Files.corvane-menu" at the
    // button's lower left corner.
    void show_where_menu();
    // Shows a menu in place of the desktop's popup (tests set it).
    function<void(menu_item const& root, double x, double y)> present_menu;

    // What the panel host calls.
    ::theme_class* theme_class() const override { return &find_in_files_panel_class; }
    // Enter in one of the fields runs Find.
    bool pre_handle_input(input_event const& event) override;
    substring name() const override { return "find_in_files"; }
    substring type() const override { return "find"; }
    void show(sheet* active, value const& args) override;
    bool reapplies_on_show(value const&) override { return true; }
    bool on_show_again(value const& args) override;
    void on_hidden() override {}
    void on_sheet_activated(sheet*) override {}
    // The find clipboard may hold a pattern copied in another program.
    void on_focus_gained() override;
    void on_window_focus_gained() override;
    bool is_searching() const override { return searches_.is_searching(); }
    void cancel_search() override { searches_.cancel_search(); }
    bool save_state(value_map* state) override;
    void load_state(value_map const& state) override;
    void create_commands(std::vector<command*>* out) override;

    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    bool clips_content() override { return false; }

private:
    // A field walking `history`, over its own settings layer, whose parents
    // apply_widget_settings chooses.
    SP<tandril_text_control> make_input(SP<control>* frame, history_list* history, SP<settings> layer);
    // Each field's layer takes the widget files as parents, the find and
    // replace fields the regex widget's too while the regex option is on.
    void apply_widget_settings();
    // The fields show the find state, and their settings follow its regex
    // option.
    void sync_with_find_state();
    void add_button(char const* caption, char const* command_name, function<void()> action, int row, int column);
    search_request make_request() const;
    search_settings read_settings() const;
    // The fields show the find state's pattern and replacement.
    void show_state_in_inputs();
    void focus_find_input();

    SP<find_state> state_;
    SP<settings> settings_;
    TextServices& text_;
    app_window& window_;
    find_in_files_search searches_;
    history_list where_history_{history_list::keep_input | history_list::allow_empty | history_list::keep_edits};
    SP<control> content_;
    SP<grid_container_control> grid_;
    SP<tandril_text_control> find_input_;
    SP<tandril_text_control> where_input_;
    SP<tandril_text_control> replace_input_;
    SP<settings> find_layer_;
    SP<settings> where_layer_;
    SP<settings> replace_layer_;
    // The regex option when the fields' settings were last built.
    bool regex_widget_ = false;
    // The fields with their histories' drop-downs.
    std::vector<SP<history_text_control>> entries_;
    panel_buttons buttons_;
    std::vector<std::unique_ptr<command>> commands_;
    observer observer_;
    // While the fields are made to show the state, their edits are not the user's.
    bool showing_state_ = false;
};
