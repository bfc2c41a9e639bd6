// The commands that change what the window shows: full screen and
// distraction-free mode, the side bar, status bar, menu, minimap, tabs and
// open files, the bottom panels, the console's Python version and the
// window's size. The toggles' captions name what they would do now.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/window/commands/window_command.h"
#include "app/window/commands/window_command_host.h"
#include "app/window/commands/window_commands.h"
#include "app/window/edit_window.h"
#include "app/window/panels/console_panel.h"
#include "platform/desktop_integration/global_menu.h"
#include "platform/native_window.h"
#include "platform/window_geometry.h"
#include "plugin/python_version.h"
#include "render/ui_scale.h"
#include "tandril/text/view/commands/command_arguments.h"

namespace {

class full_screen_command final : public window_command {
public:
    using window_command::window_command;
    std::string caption(value const&) override {
        return full_screen() ? "Exit Full Screen" : "Enter Full Screen";
    }
    void run(value const&) override {
        px_window_t* native = window->px_window();
        if (!native) return;
        bool const was = px_window_is_fullscreen(native);
        px_window_set_fullscreen(native, !was);
        if (was) {
            if (window_command_host* host = window->command_host()) host->set_distraction_free(false, nullptr);
        }
    }

private:
    bool full_screen() const {
        px_window_t* native = window->px_window();
        return native && px_window_is_fullscreen(native);
    }
};

class distraction_free_command final : public window_command {
public:
    using window_command::window_command;
    std::string caption(value const&) override {
        window_command_host* host = window->command_host();
        return host && host->is_distraction_free() ? "Exit Distraction Free Mode" : "Enter Distraction Free Mode";
    }
    bool is_enabled(value const&) override { return window->command_host() != nullptr; }
    void run(value const&) override {
        window_command_host* host = window->command_host();
        if (!host) return;
        px_window_t* native = window->px_window();
        if (!host->is_distraction_free()) {
            host->set_distraction_free(true, nullptr);
            if (native) px_window_set_fullscreen(native, true);
            return;
        }
        bool was_full_screen = false;
        host->set_distraction_free(false, &was_full_screen);
        if (native) px_window_set_fullscreen(native, was_full_screen);
    }
};

// A toggle whose state the host keeps: "Hide " while shown, else "Show ".
struct host_toggle {
    char const* name;
    char const* element;
    bool (window_command_host::*shown)();
    void (*flip)(window_command_host& host, bool shown);
};

host_toggle const host_toggles[] = {
    {"toggle_side_bar", "Side Bar", &window_command_host::side_bar_shown,
     [](window_command_host& h, bool) { h.toggle_side_bar(true); }},
    {"toggle_status_bar", "Status Bar", &window_command_host::status_bar_shown,
     [](window_command_host& h, bool) { h.toggle_status_bar(); }},
    {"toggle_menu", "Menu", &window_command_host::menu_shown, [](window_command_host& h, bool) { h.toggle_menu(); }},
    {"toggle_minimap", "Minimap", &window_command_host::minimap_shown,
     [](window_command_host& h, bool shown) { h.set_minimap_visible(!shown); }},
    {"toggle_show_open_files", "Open Files", &window_command_host::open_files_shown,
     [](window_command_host& h, bool shown) { h.set_open_files_visible(!shown); }},
};

class host_toggle_command final : public window_command {
public:
    host_toggle_command(host_toggle const& t, edit_window* w) : window_command(t.name, w), toggle_(t) {}
    std::string caption(value const&) override {
        window_command_host* host = window->command_host();
        return std::string(host && (host->*toggle_.shown)() ? "Hide " : "Show ") + toggle_.element;
    }
    bool is_enabled(value const&) override {
        window_command_host* host = window->command_host();
        if (!host) return false;
        return toggle_.name != std::string_view("toggle_side_bar") || host->side_bar_has_content();
    }
    bool is_visible(value const& args) override {
        if (toggle_.name == std::string_view("toggle_menu")) return !px_global_menu_available();
        return window_command::is_visible(args);
    }
    void run(value const&) override {
        window_command_host* host = window->command_host();
        if (host) toggle_.flip(*host, (host->*toggle_.shown)());
    }

private:
    host_toggle const& toggle_;
};

class toggle_tabs_command final : public window_command {
public:
    using window_command::window_command;
    std::string caption(value const&) override { return window->tabs_shown() ? "Hide Tabs" : "Show Tabs"; }
    void run(value const&) override {
        window->set_tabs_hidden(window->tabs_shown() ? tab_strip_hidden : tab_strip_shown);
    }
};

class show_panel_command final : public window_command {
public:
    using window_command::window_command;
    std::string caption(value const& args) override {
        std::string shown = string_argument(args, "panel_name");
        std::string const name = string_argument(args, "panel");
        if (shown.empty()) shown = name;
        if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z') shown[0] = char(shown[0] - 'a' + 'A');
        dialog_panel_control* panel = window->find_panel(name);
        bool const hides = panel && panel == window->active_panel() && bool_argument(args, "toggle", false) &&
                           !window->panel_reapplies_on_show(panel, args);
        return (hides ? "Hide " : "Show ") + shown;
    }
    bool is_enabled(value const& args) override {
        return window->find_panel(string_argument(args, "panel")) != nullptr;
    }
    void run(value const& args) override { window->show_panel(string_argument(args, "panel"), args); }
};

class hide_panel_command final : public window_command {
public:
    using window_command::window_command;
    void run(value const& args) override { window->hide_panel(bool_argument(args, "cancel", false)); }
};

class console_python_version_command final : public window_command {
public:
    using window_command::window_command;
    std::string caption(value const& args) override { return python_version_name(version(args)); }
    bool is_visible(value const& args) override {
        return count_running_plugin_runners() >= 2 && version(args) != python_invalid;
    }
    bool is_checked(value const& args) override {
        ::console_panel* console = window->console_panel();
        return console && console->python_version() == version(args);
    }
    void run(value const& args) override {
        int const v = version(args);
        if (::console_panel* console = window->console_panel(); console && v != python_invalid)
            console->set_python_version(v);
    }

private:
    static int version(value const& args) { return parse_python_version(string_argument(args, "version")); }
};

// Cancels the search the find in files panel runs.
class cancel_find_command final : public window_command {
public:
    using window_command::window_command;
    bool is_enabled(value const&) override {
        dialog_panel_control* const panel = window->find_panel("find_in_files");
        return panel && panel->is_searching();
    }
    void run(value const&) override {
        if (dialog_panel_control* const panel = window->find_panel("find_in_files")) panel->cancel_search();
    }
};

class resize_window_command final : public window_command {
public:
    using window_command::window_command;
    void run(value const& args) override {
        px_window_t* native = window->px_window();
        if (!native) return;
        px_window_set_size(native, scaled(int_argument(args, "width", 800)), scaled(int_argument(args, "height", 450)));
    }

private:
    static double scaled(int64_t length) {
        return std::round(double(std::clamp<int64_t>(length, 1, 16384)) * ui_scale());
    }
};

}  // namespace

command* make_interface_command(substring name, edit_window* w) {
    auto const is = [name](char const* n) { return name == substring(n); };
    if (is("toggle_full_screen")) return new full_screen_command("toggle_full_screen", w);
    if (is("toggle_distraction_free")) return new distraction_free_command("toggle_distraction_free", w);
    for (host_toggle const& t : host_toggles) {
        if (is(t.name)) return new host_toggle_command(t, w);
    }
    if (is("toggle_tabs")) return new toggle_tabs_command("toggle_tabs", w);
    if (is("show_panel")) return new show_panel_command("show_panel", w);
    if (is("hide_panel")) return new hide_panel_command("hide_panel", w);
    if (is("console_python_version")) return new console_python_version_command("console_python_version", w);
    if (is("cancel_find")) return new cancel_find_command("cancel_find", w);
    if (is("resize_window")) return new resize_window_command("resize_window", w);
    return nullptr;
}
