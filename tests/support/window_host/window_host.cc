// Editor windows in native windows, for end-to-end tests, until the
// application's own start-up makes them:
//
//     window_host PACKAGES [--auto-hide-menu] [--no-status-bar] FILE...
//
// PACKAGES is a folder of packages whose "Default" package gives the
// preferences and the key and mouse bindings. One editor window inside a
// title bar shows the FILEs, each opened as the command line opens them
// (encoded positions allowed). "save" saves the active sheet and
// "close_file" closes it, asking about unsaved text; closing the window
// closes its sheets one prompt at a time, and one cancel keeps it whole.
// Prints "ready" once the window has the focus; ctrl+alt+shift+p prints
// "report N: tabs T modified M" (N counting the reports from 1, T the
// tabs of the window, M those with unsaved text); ctrl+alt+shift+v prints
// "view N: sel A-B folds F y Y" (the active text sheet's first selection,
// its folded regions and its viewport's top); ctrl+alt+shift+b shows the
// input panel and the side bar (with the open files) and prints "panels
// N: shown"; ctrl+alt+shift+d enters distraction-free mode and full
// screen and ctrl+alt+shift+m prints "mode N: free F full U status S"
// (the mode, the native window's full screen and the status bar shown, each
// 0 or 1); ctrl+alt+shift+r runs the window's "resize_window" without
// arguments; with --auto-hide-menu the window has a menu bar that hides as
// "auto_hide_menu" says, and ctrl+alt+shift+h prints "menu N: shown S
// height H"; --no-status-bar hides the status bar; and "loop ended" when
// the last window went, the status then being 0.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/window/edit_window.h"
#include "app/window/panels/input_panel.h"
#include "platform/window_geometry.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/window_list.h"
#include "core/history_list.h"
#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/notification_manager.h"
#include "core/read_file.h"
#include "core/settings_loader.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/window/default_window_factory.h"
#include "platform/window_menu_bar.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tests/support/kept_listeners.h"
#include "tests/support/package_loader.h"
#include "tests/support/res_urls.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/parse_key_bindings.h"
#include "ui/bindings/parse_pointer_bindings.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/commands/command.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

void say(std::string const& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class host_list;

// "save" and "close_file" on the active sheet, and the host's report.
class sheet_command final : public command {
public:
    sheet_command(char const* name, edit_window** shown) : name_(name), shown_(shown) {}
    char const* name() const override { return name_; }
    bool is_enabled(value const&) override { return *shown_ && (*shown_)->active_sheet(); }
    void run(value const&) override {
        if (std::string(name_) == "host_report") return report();
        if (std::string(name_) == "host_view") return report_view();
        if (std::string(name_) == "host_panels") return show_panels();
        if (std::string(name_) == "host_free") return enter_distraction_free();
        if (std::string(name_) == "host_mode") return report_mode();
        if (std::string(name_) == "host_menu") return report_menu();
        SP<edit_window> w(*shown_);
        sheet* s = w->active_sheet();
        if (!s) return;
        if (std::string(name_) == "save") return s->save(w->window(), [](bool) {});
        w->close_active_sheet();
    }

private:
    void report() {
        int tabs = 0, modified = 0;
        for (SP<sheet> const& s : (*shown_)->sheets()) {
            if ((*shown_)->sheet_list()->is_transient(s.get())) continue;
            ++tabs;
            if (!s->can_close_without_prompt()) ++modified;
        }
        ++reports;
        say("report " + std::to_string(reports) + ": tabs " + std::to_string(tabs) + " modified " +
            std::to_string(modified));
    }

    void report_view() {
        auto* text = dynamic_cast<text_sheet*>((*shown_)->active_sheet());
        std::string line = "none";
        if (text && text->view()) {
            TextBufferView& v = *text->view();
            SelectionRegion const first = v.selection()[0];
            line = "sel " + std::to_string(first.a) + "-" + std::to_string(first.b) + " folds " +
                   std::to_string(v.folds().folded.size()) + " y " + std::to_string(int64_t(v.viewport_target.y));
        }
        ++reports;
        say("view " + std::to_string(reports) + ": " + line);
    }

    void show_panels() {
        edit_window& w = **shown_;
        w.set_open_files_visible(true);
        if (auto* input = dynamic_cast<input_panel*>(w.find_panel("input"))) {
            input->show_input_panel(U"Name:", U"typed", nullptr, nullptr, nullptr);
            w.show_panel_control(input, value());
        }
        ++reports;
        say("panels " + std::to_string(reports) + ": shown");
    }

    void enter_distraction_free() {
        edit_window& w = **shown_;
        w.set_distraction_free(true, nullptr);
        px_window_set_fullscreen(w.px_window(), true);
    }

    void report_mode() {
        edit_window& w = **shown_;
        auto bit = [](bool on) { return std::string(on ? "1" : "0"); };
        ++reports;
        say("mode " + std::to_string(reports) + ": free " + bit(w.is_distraction_free()) + " full " +
            bit(px_window_is_fullscreen(w.px_window())) + " status " + bit(w.status_bar_shown()));
    }

    void report_menu() {
        edit_window& w = **shown_;
        ++reports;
        say("menu " + std::to_string(reports) + ": shown " + std::string(w.is_menu_visible() ? "1" : "0") +
            " height " + std::to_string(int64_t(w.menu_bar_height())));
    }

    char const* name_;
    edit_window** shown_;
    int reports = 0;
};

class host_list final : public window_list, public window_handler {
public:
    host_list(window_services services, SP<settings> preferences, ::window_factory* factory)
        : services_(services), preferences_(std::move(preferences)), factory_(factory) {}

    SP<edit_window> make_window() {
        SP<edit_window> w(new edit_window(this, next_id++, "", services_, preferences_,
                                          addon_factory(&make_empty_addons), nullptr));
        SP<title_bar_control> root(new title_bar_control(w.get()));
        ::window* native = factory_->create_window(nullptr, "Corvane Text", 0, root.get(), 900, 600);
        if (!native) return nullptr;
        native->set_handler(this);
        windows.push_back({w, root, native});
        shown = w.get();
        return w;
    }

    // --- window_list
    bool quitting() const override { return false; }
    bool safe_mode() const override { return false; }
    history_list& file_history() override { return files; }
    history_list& folder_history() override { return folders; }
    std::string recent_source() override { return "application"; }
    SP<settings> new_window_settings() override { return nullptr; }
    ::window_factory* window_factory() override { return factory_; }
    ::pane_context* pane_context() override { return nullptr; }
    ::progress_controller* top_progress() override { return nullptr; }
    command* application_command(substring name) override {
        if (name == substring("save")) return &save;
        if (name == substring("close_file")) return &close;
        if (name == substring("host_report")) return &report;
        if (name == substring("host_view")) return &view;
        if (name == substring("host_panels")) return &panels;
        if (name == substring("host_free")) return &free;
        if (name == substring("host_mode")) return &mode;
        if (name == substring("host_menu")) return &menu;
        return nullptr;
    }
    void window_focused(edit_window* w) override {
        shown = w;
        if (said_ready) return;
        said_ready = true;
        say("ready");
    }
    void add_recent_file(std::string const& path) override { files.add(std::string(path)); }
    void schedule_session_save() override {}
    void schedule_session_save_soon() override {}
    void close_window(edit_window* w) override {
        for (entry const& e : windows) {
            if (e.editor.get() == w) e.native->close();
        }
    }
    edit_window* create_window() override { return make_window().get(); }
    history_list& workspace_history() override { return workspaces; }
    edit_window* window_with_workspace(substring path) override {
        for (entry const& e : windows) {
            if (substring(e.editor->workspace_path()) == path) return e.editor.get();
        }
        return nullptr;
    }
    void open_project_or_workspace(std::string const&, bool) override {}

    // --- window_handler
    bool can_close(::window* closing) override {
        edit_window* w = get_edit_window(closing);
        return !w || w->can_close_all_without_prompt();
    }
    void close_requested(::window* closing, function<void(bool) &&> answer) override {
        edit_window* w = get_edit_window(closing);
        if (!w) return std::move(answer)(true);
        w->close_sheets_for_switch(0, std::move(answer));
    }
    void closed(::window* gone) override {
        for (size_t i = 0; i < windows.size(); ++i) {
            if (windows[i].native != gone) continue;
            if (shown == windows[i].editor.get()) shown = nullptr;
            windows.erase(windows.begin() + long(i));
            break;
        }
        if (windows.empty()) px_quit_after_last_window();
    }

private:
    struct entry {
        SP<edit_window> editor;
        SP<title_bar_control> root;
        ::window* native;
    };

    window_services services_;
    SP<settings> preferences_;
    ::window_factory* factory_;
    std::vector<entry> windows;
    edit_window* shown = nullptr;
    sheet_command save{"save", &shown};
    sheet_command close{"close_file", &shown};
    sheet_command report{"host_report", &shown};
    sheet_command view{"host_view", &shown};
    sheet_command panels{"host_panels", &shown};
    sheet_command free{"host_free", &shown};
    sheet_command mode{"host_mode", &shown};
    sheet_command menu{"host_menu", &shown};
    history_list workspaces{history_list::remove_duplicates};
    history_list files{history_list::remove_duplicates};
    history_list folders;
    int next_id = 1;
    bool said_ready = false;
};

// The packages in memory, keeping the listeners the settings register.
class host_packages final : public test_support::package_loader {
public:
    void add_listener(void* owner, resource_change_listener* listener) override { listeners.add(owner, listener); }
    void remove_listener(resource_change_listener* listener) override { listeners.remove(listener); }
    void remove_listeners(void* owner) override { listeners.remove_owner(owner); }

    // Every file below the folder, as "Packages/" and its path there.
    bool add_folder(std::string const& folder) {
        namespace fs = std::filesystem;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
             it.increment(error)) {
            if (!it->is_regular_file()) continue;
            std::string const name = "Packages/" + fs::relative(it->path(), folder).generic_string();
            if (!read_file(it->path().c_str(), &files[name].bytes, 1 << 26, nullptr)) return false;
        }
        return !error && files.count("Packages/Default/Preferences.corvane-settings");
    }

private:
    test_support::kept_listeners listeners;
};

value parsed(test_support::package_loader& packages, char const* name) {
    value v;
    parse_value(packages.files[std::string("Packages/Default/") + name].bytes, &v, nullptr, nullptr, nullptr);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (!px_init("Corvane Text", "org.corvane.window_host", &argc, &argv, false)) return 1;
    init_core();
    if (argc < 2) return 2;
    set_notification_manager(new NotificationManager(true));
    open_file_read_gate();
    host_packages packages;
    if (!packages.add_folder(argv[1])) return 3;
    test_support::serve_res_urls(&packages);

    key_binding_table keys;
    parse_key_bindings(parsed(packages, "Default.corvane-keymap"), &keys);
    parse_key_bindings(parsed(packages, "Default (Linux).corvane-keymap"), &keys);
    for (auto [key, command] :
         {std::pair{'p', "host_report"}, std::pair{'v', "host_view"}, std::pair{'b', "host_panels"},
          std::pair{'d', "host_free"}, std::pair{'m', "host_mode"}, std::pair{'h', "host_menu"},
          std::pair{'r', "resize_window"}}) {
        key_binding report;
        report.keys.push_back({key, key_modifier::ctrl | key_modifier::alt | key_modifier::shift, 0});
        report.command = command;
        keys.add(report);
    }
    pointer_binding_table mice;
    parse_pointer_bindings(&mice, parsed(packages, "Default.corvane-mousemap"));
    default_window_factory factory(&keys, &mice, nullptr);

    install_text_token_renderer();
    settings_loader settings_files(&packages, nullptr);
    TextServices text(&packages, &settings_files, nullptr, &factory, true);
    window_services services;
    services.resources = &packages;
    services.settings_files = &settings_files;
    services.text = &text;
    SP<settings> preferences(new settings);
    int first_file = 2;
    bool status_bar = true;
    for (; first_file < argc && std::string(argv[first_file]).starts_with("--"); ++first_file) {
        std::string const option = argv[first_file];
        if (option == "--no-status-bar") {
            status_bar = false;
        } else if (option == "--auto-hide-menu") {
            preferences->set("auto_hide_menu", value::make_bool(true));
            px_menu_entry save;
            save.caption = "Save";
            save.command = "save";
            px_menu_entry file;
            file.caption = "File";
            file.children.push_back(save);
            px_set_main_menu({file});
        } else {
            return 2;
        }
    }
    {
        host_list windows(services, preferences, &factory);
        SP<edit_window> first = windows.make_window();
        if (!first) return 4;
        for (int i = first_file; i < argc; ++i) first->open_file(argv[i], -1, open_encoded_position);
        if (!status_bar && first->status_bar_shown()) first->toggle_status_bar();
        first->window()->show(true);
        px_run_main_loop();
    }
    say("loop ended");
    return 0;
}
