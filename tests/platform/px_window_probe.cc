// A native window for the display tests, in a process of its own: it prints
// each event its handler receives as a line and ends when Escape is pressed.
//
//     px_window_probe FLAGS MARKS TITLE [at X Y] [do COMMAND]...
//
// FLAGS are px_create_window's creation flags and MARKS the title marks
// (both decimal); "at" sets the position before the window is shown. The
// n-th command runs when F-n is pressed:
//     set KIND TEXT MIME KEY DATA   px_set_clipboard (empty words: none)
//     get KIND KEY                  px_get_clipboard_async, prints
//                                   "got KIND [TEXT] [EXTRA]"
//     claim                         px_set_primary_selection_owner with an
//                                   owner serving "primary \xC3\xA9"; it prints
//                                   "claimed", "asked" and "lost"
//     theme NAME                    sets GTK's theme name
//     dark                          prints "dark 0" or "dark 1"
//     window                        makes another window (not shown)
// A change of the theme's darkness prints "theme changed".
// "focus_in" is printed when the window has the keyboard focus. With
// CORVANE_PROBE_KEY_TRANSLATION=off in the environment key translation is off.

#include <dlfcn.h>
#include <glib-object.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "platform/clipboard.h"
#include "platform/dark_theme.h"
#include "platform/global_settings.h"
#include "platform/interfaces/input_client.h"
#include "platform/main_loop.h"
#include "platform/native_window.h"
#include "platform/px_init.h"
#include "tests/platform/idle_window_handler.h"

namespace {

class printing_listener final : public log_listener {
public:
    void log(log_location const& where, char const* text, unsigned long len) override {
        if (where.partial) return;
        std::printf("log: %.*s\n", static_cast<int>(len), text);
        std::fflush(stdout);
    }
};

void print_line(std::string const& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class printing_owner final : public px_selection_callback {
public:
    void get_selection_text(string_buffer* out) override {
        print_line("asked");
        out->append("primary \xC3\xA9");
    }
    void selection_claimed() override { print_line("claimed"); }
    void selection_lost() override { print_line("lost"); }
};

std::vector<std::vector<std::string>> commands;
std::vector<px_window_t*> extra_windows;

void run_command(px_window_t* window, std::vector<std::string> const& command);

class printing_handler final : public idle_window_handler {
public:
    bool handle_event(input_event const& event) override {
        switch (event.kind) {
            case input_event_kind::key:
                std::printf("key %s 0x%x 0x%x\n", event.data.key.pressed ? "press" : "release",
                            static_cast<unsigned>(event.data.key.key), event.data.key.modifiers);
                if (event.data.key.pressed) {
                    unsigned const n = static_cast<unsigned>(event.data.key.key) - static_cast<unsigned>(key_codes::f1);
                    if (n < commands.size()) run_command(event.window, commands[n]);
                }
                if (event.data.key.pressed && event.data.key.key == key_codes::escape) {
                    px_window_t* const window = event.window;
                    px_run_on_main_thread(
                        [window] {
                            for (px_window_t* extra : extra_windows) px_window_destroy(extra);
                            px_window_destroy(window);
                        },
                        0);
                }
                break;
            case input_event_kind::character: std::printf("character 0x%x\n", event.data.character.code_point); break;
            case input_event_kind::mouse_button:
                std::printf("button %d clicks %d 0x%x\n", event.data.mouse_button.button, event.data.mouse_button.clicks,
                            event.data.mouse_button.modifiers);
                break;
            case input_event_kind::scroll:
                std::printf("scroll dx %g dy %g sx %g sy %g smooth %d\n", event.data.scroll.dx, event.data.scroll.dy,
                            event.data.scroll.sx, event.data.scroll.sy, event.data.scroll.smooth);
                break;
            case input_event_kind::focus_in: std::printf("focus_in\n"); break;
            case input_event_kind::focus_out: std::printf("focus_out\n"); break;
            case input_event_kind::closed: std::printf("closed\n"); break;
            default: std::printf("kind %d\n", static_cast<int>(event.kind)); break;
        }
        std::fflush(stdout);
        return event.kind == input_event_kind::key && event.data.key.key == key_codes::escape;
    }
};

void run_command(px_window_t* window, std::vector<std::string> const& command) {
    static printing_owner owner;
    auto const kind = [&] { return static_cast<px_clipboard_kind>(std::atoi(command.at(1).c_str())); };
    if (command[0] == "set") {
        px_set_clipboard(kind(), command.at(2), command.at(3), command.at(4), command.at(5));
        print_line("set");
    } else if (command[0] == "get") {
        auto const print = [](void* data, std::string const& text, std::string const& extra) {
            print_line("got " + std::to_string(reinterpret_cast<long>(data)) + " [" + text + "] [" + extra + "]");
        };
        if (!px_get_clipboard_async(print, reinterpret_cast<void*>(static_cast<long>(kind())), kind(), command.at(2)))
            print_line("refused");
    } else if (command[0] == "claim") {
        px_set_primary_selection_owner(window, &owner);
    } else if (command[0] == "theme") {
        // GTK itself is not linked: its settings object is found by name.
        void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        auto settings = reinterpret_cast<GObject* (*)()>(gtk ? dlsym(gtk, "gtk_settings_get_default") : nullptr);
        if (!settings) {
            print_line("no GTK settings");
            return;
        }
        g_object_set(settings(), "gtk-theme-name", command.at(1).c_str(), nullptr);
        print_line("theme set");
        // "theme NAME dark" answers on the same key: keys above F12 are
        // only mapped for a moment by xdotool, so tests stay within twelve.
        if (command.size() > 2 && command[2] == "dark") run_command(window, {"dark"});
    } else if (command[0] == "dark") {
        print_line(px_is_dark_theme() ? "dark 1" : "dark 0");
    } else if (command[0] == "window") {
        extra_windows.push_back(px_create_window(new printing_handler, nullptr, "Second", 0, 100, 100));
        print_line("window made");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: px_window_probe FLAGS MARKS TITLE [at X Y] [do COMMAND]...\n");
        return 2;
    }
    bool placed = false;
    double x = 0, y = 0;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "at") == 0 && i + 2 < argc) {
            placed = true;
            x = std::atof(argv[++i]);
            y = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "do") == 0) {
            commands.emplace_back();
        } else if (!commands.empty()) {
            commands.back().push_back(argv[i]);
        }
    }
    printing_listener listener;
    register_log_listener(&listener);
    if (!px_init("Corvane Text", "org.corvane.text", &argc, &argv, false)) return 1;
    char const* translation = std::getenv("CORVANE_PROBE_KEY_TRANSLATION");
    if (translation && std::string(translation) == "off") px_set_key_translation(false);
    px_set_theme_change_callback([] { print_line("theme changed"); });
    px_window_t* window = px_create_window(new printing_handler, nullptr, argv[3],
                                           static_cast<unsigned>(std::atoi(argv[1])), 300, 200);
    px_window_set_title(window, argv[3], static_cast<unsigned>(std::atoi(argv[2])));
    if (placed) px_window_set_position(window, x, y);
    px_window_show(window, true);
    px_run_main_loop();
    return 0;
}
