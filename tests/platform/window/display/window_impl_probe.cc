// Two windows of window_impl in a process of its own, for the end-to-end
// tests: ctrl+shift+p runs a command of the focused control, which closes
// both windows; the process ends when the loop does.
//
//     window_impl_probe [opengl]
//     window_impl_probe keymap PATH COMMAND
//
// With "opengl" both windows ask for OpenGL and close themselves a second
// after they are ready. With "keymap" the bindings are those of the keymap
// file, and the command run is COMMAND ("ran COMMAND"). Prints "ready" once both windows have painted and
// one has the focus, "ran probe_command" when
// the command runs and "loop ended" after the main loop. Log lines are
// printed as "log: TEXT".

#include <cstdio>
#include <string>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/read_file.h"
#include "platform/interfaces/key_codes.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/window/default_window_factory.h"
#include "platform/window/window_impl.h"
#include "plugin/api_log.h"
#include "render/render_context.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/parse_key_bindings.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/control/control.h"

// No leak check at this probe's exit: software OpenGL's worker threads are
// still running then, and the checker's thread walk can fault on them. The
// test programs check leaks; the probe shows a window's life.
extern "C" char const* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

class printing_listener final : public log_listener {
public:
    void log(log_location const& where, char const* text, unsigned long len) override {
        if (where.partial) return;
        std::printf("log: %.*s\n", static_cast<int>(len), text);
        std::fflush(stdout);
    }
};

int painted = 0;
bool focused = false;
bool close_when_ready = false;
std::string probe_command = "probe_command";
::window* windows[2] = {nullptr, nullptr};

void say_ready_once() {
    static bool said = false;
    if (said || painted < 2 || !focused) return;
    said = true;
    std::printf("ready\n");
    std::fflush(stdout);
    if (close_when_ready)
        px_run_on_main_thread(
            [] {
                for (::window* w : windows) w->close();
            },
            1000);
}
class probe_root final : public control {
public:
    explicit probe_root(uint32_t argb) : argb(argb) {}
    void draw(px_render_context* context, rect) override {
        context->fill_rect(rect_style(argb), bounds());
        if (!drawn) {
            drawn = true;
            ++painted;
            say_ready_once();
        }
    }
    void on_focus_gained() override {
        focused = true;
        say_ready_once();
    }
    bool run_command(substring name, value const&, value_map const*) override {
        if (name != substring(probe_command)) return false;
        std::printf("ran %s\n", probe_command.c_str());
        std::fflush(stdout);
        for (::window* w : windows) w->close();
        return true;
    }

private:
    uint32_t argb;
    bool drawn = false;
};

}  // namespace

int main(int argc, char** argv) {
    printing_listener listener;
    register_log_listener(&listener);
    if (!px_init("Corvane Text", "org.corvane.probe", &argc, &argv, false)) return 1;
    api_log_commands(true);
    api_log_input(true);
    init_core();
    key_binding_table keys;
    if (argc > 3 && std::string(argv[1]) == "keymap") {
        std::string text;
        value keymap;
        if (!read_file(argv[2], &text, 1 << 24, nullptr) || !parse_value(text, &keymap, nullptr, nullptr, nullptr))
            return 3;
        parse_key_bindings(keymap, &keys);
        probe_command = argv[3];
    } else {
        key_binding probe;
        probe.keys.push_back({'p', key_modifier::ctrl | key_modifier::shift, 0});
        probe.command = "probe_command";
        keys.add(probe);
    }
    pointer_binding_table mice;
    default_window_factory factory(&keys, &mice, nullptr);
    close_when_ready = argc > 1 && std::string(argv[1]) == "opengl";
    if (close_when_ready) factory.extra_flags = px_window_opengl;
    SP<control> one(new probe_root(0xff336699)), two(new probe_root(0xff996633));
    windows[0] = factory.create_window(nullptr, "Probe one", factory.extra_flags, one.get(), 200, 150);
    windows[1] = factory.create_window(nullptr, "Probe two", factory.extra_flags, two.get(), 200, 150);
    if (!windows[0] || !windows[1]) return 2;
    windows[1]->show(true);
    windows[0]->show(true);
    px_run_main_loop();
    std::printf("loop ended\n");
    std::fflush(stdout);
    deregister_log_listener(&listener);
    return 0;
}
