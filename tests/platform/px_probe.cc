// A program for the platform tests that must run in a process of their own:
// the bindings are made while a program loads and px_init runs once.
//
//     px_probe init [headless]     px_init as the editor calls it
//     px_probe scale RESOLUTION    the UI-scale rule on that resolution
//     px_probe run-loop            px_init, then the main loop until it ends
//     px_probe quit-with-windows   three windows open when the loop quits,
//                                  then posts that must never run
//     px_probe frame-ticks         a shown window's frame ticks, then none
//
// Log lines are printed as "log: TEXT".

#include <dlfcn.h>
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/desktop_session.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/px_window_list.h"
#include "platform/px_window_record.h"
#include "platform/ui_scale_detection.h"
#include "render/ui_scale.h"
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

// Counts what the loop hands it; the count is printed when it is deleted.
class closing_handler final : public idle_window_handler {
public:
    explicit closing_handler(int number) : number(number) {}
    ~closing_handler() override { std::printf("window %d: %d closed\n", number, closed_events); }
    bool handle_event(input_event const& event) override {
        if (event.kind == input_event_kind::closed) ++closed_events;
        return true;
    }

private:
    int number;
    int closed_events = 0;
};

// Ticks three times, then stops its ticks and ends the loop a little later.
class ticking_handler final : public idle_window_handler {
public:
    px_window_t* window = nullptr;
    void frame_tick(double seconds) override {
        ++ticks;
        // The frame clock counts on the monotonic clock, like ours.
        double const now = timestamp_to_seconds(timestamp_now());
        std::printf("tick %d: %s\n", ticks,
                    seconds > last && seconds <= now + 0.1 && seconds > now - 1 ? "monotonic" : "off the clock");
        last = seconds;
        if (ticks == 3) {
            px_window_stop_frame_ticks(window);
            px_run_on_main_thread([] { px_quit_after_last_window(); }, 300);
        }
    }

private:
    int ticks = 0;
    double last = 0;
};

// A shown GTK window with a drawing area, made through GTK's own entry
// points (the probe, like every test, includes no GTK header).
void* shown_drawing_area() {
    void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gtk) return nullptr;
    auto window_new = reinterpret_cast<void* (*)(int)>(dlsym(gtk, "gtk_window_new"));
    auto drawing_area_new = reinterpret_cast<void* (*)()>(dlsym(gtk, "gtk_drawing_area_new"));
    auto container_add = reinterpret_cast<void (*)(void*, void*)>(dlsym(gtk, "gtk_container_add"));
    auto show_all = reinterpret_cast<void (*)(void*)>(dlsym(gtk, "gtk_widget_show_all"));
    if (!window_new || !drawing_area_new || !container_add || !show_all) return nullptr;
    void* window = window_new(0);
    void* area = drawing_area_new();
    container_add(window, area);
    show_all(window);
    return area;
}

bool start(int argc, char** argv, bool headless) {
    if (px_init("Corvane Text", "org.corvane.text", &argc, &argv, headless)) return true;
    std::printf("Unable to init px\n");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    printing_listener listener;
    register_log_listener(&listener);
    std::string const mode = argc > 1 ? argv[1] : "";
    if (mode == "init") {
        bool const headless = argc > 2 && std::strcmp(argv[2], "headless") == 0;
        if (!start(argc, argv, headless)) return 1;
        std::printf("init: ok, scale %.17g\n", ui_scale());
        return 0;
    }
    if (mode == "scale" && argc > 2) {
        detect_ui_scale(std::strtod(argv[2], nullptr), is_kde_session(std::getenv("XDG_SESSION_DESKTOP")),
                        std::getenv("GDK_SCALE") != nullptr, read_plasma_version);
        std::printf("scale %.17g\n", ui_scale());
        return 0;
    }
    if (mode == "run-loop") {
        if (!start(argc, argv, false)) return 1;
        std::printf("running\n");
        std::fflush(stdout);
        px_run_main_loop();
        std::printf("loop ended\n");
        return 0;
    }
    if (mode == "quit-with-windows") {
        if (!start(argc, argv, false)) return 1;
        for (int number = 1; number <= 3; ++number) {
            auto* window = new px_window_t;
            window->handler = new closing_handler(number);
            px_windows().append(window);
        }
        px_run_on_main_thread([] { px_quit_after_last_window(); }, 0);
        px_run_on_main_thread([] { std::printf("a timed item ran\n"); }, 50);
        px_run_main_loop();
        std::printf("loop ended, %zu windows listed\n", px_windows().size());
        // Work posted after the end waits for good, however the loop turns.
        px_run_on_main_thread([] { std::printf("a late item ran\n"); }, 0);
        for (int i = 0; i < 30; ++i) {
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(10000);
        }
        std::printf("the loop turned on\n");
        return 0;
    }
    if (mode == "frame-ticks") {
        if (!start(argc, argv, false)) return 1;
        auto* handler = new ticking_handler;
        auto* window = new px_window_t;
        window->handler = handler;
        handler->window = window;
        window->drawing_area = shown_drawing_area();
        px_windows().append(window);
        std::printf("ticks started: %s\n", px_window_start_frame_ticks(window) ? "yes" : "no");
        px_run_main_loop();
        return 0;
    }
    std::fprintf(stderr,
                 "usage: px_probe init [headless] | scale RESOLUTION | run-loop | quit-with-windows | frame-ticks\n");
    return 2;
}
