#pragma once
// goto_anything_addon: a window's goto add-on. It makes the "goto" overlay
// of every pane and answers it as its file handler: the window's open
// sheets and the files of its project folders, the transient preview in
// the active group, opening for good, and the find pattern goto word
// leaves. It keeps what goto anything remembers under "select_file" in the
// window's state. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "app/quick_panel/goto_anything_file_handler.h"
#include "app/quick_panel/project_folder_files.h"
#include "app/window/app_addon.h"
#include "core/settings.h"
#include "ui/filter/filter_state.h"

class TextServices;
class app_window;
class sheet_list;

class goto_anything_addon : public app_addon, public goto_anything_file_handler {
public:
    // `set_find_text_` makes a text the window's find pattern (may be
    // empty: no find add-on).
    goto_anything_addon(SP<settings> window_settings, TextServices* text, app_window& window,
                        std::function<void(std::string const&)> set_find_text_);
    ~goto_anything_addon() override;

    filter_state& state() { return state_; }
    project_folder_files& folder_files() { return files; }

    // --- app_addon
    void create_overlays(std::vector<named_control>* out) override;
    void save_state(value* state) override;
    void load_state(value const& state) override;

    // --- goto_anything_file_handler
    void add_file_entries(goto_file_entries* out) override;
    void show_sheet(::sheet* s, bool transient, bool extend) override;
    SP<::sheet> open_file(substring path, bool transient, bool extend, bool replace, bool clear_to_right) override;
    void end_preview(::sheet* keep) override;
    SP<::sheet> transient_sheet() override;
    void set_find_text(std::string const& text) override;

private:
    filter_state state_;
    SP<settings> settings_;
    TextServices* text_;
    app_window& window_;
    project_folder_files files;
    ::sheet_list* sheets_;
    std::function<void(std::string const&)> find_text;
};
