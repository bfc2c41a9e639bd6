// The editor's side of the window benchmarks: the same measurements as
// window_timing_gtk.c through px_create_window and the window's handler,
// with GTK bound by name.
//     window_timing_ours map N | keys N

#include <glib-object.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/px_init.h"
#include "platform/px_window_record.h"
#include "tests/platform/idle_window_handler.h"
#include "bench/platform/window_peers/xtest_key.h"

namespace {

bool mapped = false;
bool pressed = false;
// Monotonic microseconds, set just before each press is sent; a handler that runs 1500 later
// prints 1.5000.
gint64 sent_at = 0;

class timing_handler final : public idle_window_handler {
public:
    bool handle_event(input_event const& event) override {
        // The flag lets one press through per iteration, so releases and auto-repeated presses
        // print no extra line.
        if (event.kind == input_event_kind::key && event.data.key.pressed && !pressed) {
            std::printf("%.4f\n", static_cast<double>(g_get_monotonic_time() - sent_at) / 1000.0);
            pressed = true;
        }
        return true;
    }
};

gboolean on_map(GObject*, void*, gpointer) {
    mapped = true;
    // FALSE lets GTK carry on with its own handling of the map event.
    return FALSE;
}

px_window_t* make_window() {
    px_window_t* window = px_create_window(new timing_handler, nullptr, "Ours", 0, 300, 200);
    g_signal_connect_data(window->gtk_window, "map-event", G_CALLBACK(on_map), nullptr, nullptr, GConnectFlags(0));
    return window;
}

// Takes a reference because the flag changes inside the loop's callbacks; each pass blocks until a
// source is ready, so waiting doesn't spin.
void run_until(bool const& flag) {
    while (!flag) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    int const n = std::atoi(argv[2]);
    bool const map = std::strcmp(argv[1], "map") == 0;
    if (!px_init("Corvane Text", "org.corvane.bench", &argc, &argv, false)) return 1;
    // Keeps the loop from ending with the measured windows.
    px_create_window(new idle_window_handler, nullptr, "Anchor", 0, 10, 10);
    if (map) {
        for (int i = 0; i < n; ++i) {
            // Taken before make_window, so creation counts as well as showing.
            gint64 const begin = g_get_monotonic_time();
            mapped = false;
            px_window_t* window = make_window();
            px_window_show(window, true);
            run_until(mapped);
            std::printf("%.4f\n", static_cast<double>(g_get_monotonic_time() - begin) / 1000.0);
            px_window_destroy(window);
            // Works off what the destroyed window left pending, or the next iteration's time would
            // include it.
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        }
        return 0;
    }
    px_window_t* window = make_window();
    px_window_show(window, true);
    run_until(mapped);
    // The X server sends XTEST keys to the focused window, so being mapped isn't enough before the
    // first press.
    run_until(window->has_focus);
    void* keys = xtest_open();
    for (int i = 0; i < n; ++i) {
        pressed = false;
        sent_at = g_get_monotonic_time();
        xtest_key_a(keys, 1);
        run_until(pressed);
        // Sent after the handler has printed, so it is untimed; without it the key would stay down
        // and the next press wouldn't be a fresh one.
        xtest_key_a(keys, 0);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    xtest_close(keys);
    return 0;
}
