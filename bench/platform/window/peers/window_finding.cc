// The window-finding benchmark's program: 50 windows of window_impl in a
// grid, an internal drag started from the last, and motions over the first,
// which the drag finds after asking every other window for its place and
// workspace. Prints the milliseconds each motion took.
//     window_finding COUNT

#include <glib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/px_init.h"
#include "platform/window/default_window_factory.h"
#include "platform/window/native_drag_desktop.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/control/control.h"
#include "ui/drag/internal_drag_drop_operation.h"

namespace {

// Offers one type name but no data: get fails for every request, as the benchmark only moves the
// drag and never drops it.
struct no_payload final : internal_drag_drop_data {
    std::vector<std::string> types() override { return {"bench"}; }
    bool get(substring, void**) override { return false; }
};

struct quiet_source final : internal_drag_drop_source {
    void drag_accepted() override {}
    void drag_cancelled() override {}
    void dropped_outside(internal_drag_drop_data*, double, double) override {}
};

constexpr int window_count = 50;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Read before px_init, which receives argc and argv by address and could change them. Text
    // that is not a number gives 0, and the program then prints no timings.
    int const count = std::atoi(argv[1]);
    init_core();
    if (!px_init("Corvane Text", "org.corvane.finding", &argc, &argv, false)) return 1;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory(&keys, &mice, nullptr);
    native_drag_desktop desktop;
    // Holds a reference to each root, since create_window is given only a raw pointer; the last
    // root is also used again below as the parent of the dragged control.
    std::vector<SP<control>> roots;
    std::vector<window*> windows;
    for (int i = 0; i < window_count; ++i) {
        roots.emplace_back(new control);
        window* w = factory.create_window(nullptr, ("Grid " + std::to_string(i)).c_str(), 0, roots.back().get(), 110, 80);
        if (!w) return 3;
        // Ten columns by five rows: window 0 is asked to go to 0, 0 and window 49 to 1152, 480.
        // The steps of 128 and 120 exceed the 110 by 80 size, leaving gaps of 18 and 40.
        px_window_set_position(w->native_window(), 128.0 * (i % 10), 120.0 * (i / 10));
        w->show(true);
        windows.push_back(w);
    }
    auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto all_shown = [&] {
        for (window* w : windows)
            if (!desktop.shown_on_current_workspace(w)) return false;
        return true;
    };
    while (!all_shown()) {
        if (std::chrono::steady_clock::now() > limit) return 4;
        // Does not block when no event is ready, so the deadline above is still checked if a
        // window never appears.
        g_main_context_iteration(nullptr, FALSE);
    }
    // Gives events left over from showing the windows a chance to run before timing starts.
    for (int i = 0; i < 100; ++i) g_main_context_iteration(nullptr, FALSE);

    window* origin = windows.back();
    SP<control> dragged(new control);
    dragged->set_frame({0, 0, 40, 20});
    roots.back()->add_child(dragged.get());
    quiet_source source;
    start_internal_drag(origin, &desktop, dragged.get(), &factory, &source, std::make_unique<no_payload>(), {10, 10},
                        {5, 5});
    vec2 const from = desktop.window_origin(origin), first = desktop.window_origin(windows.front());
    for (int i = 0; i < count; ++i) {
        input_event motion{};
        motion.kind = mouse_move;
        motion.window = origin->native_window();
        // The event goes to the origin window, so the point over the first window is expressed
        // relative to the origin's corner. If the windows sit where they were asked to, x is 0 +
        // 20 - 1152 = -1132 and y is 0 + 20 - 480 = -460. Adding i % 2 makes x alternate between
        // -1132 and -1131, so successive motions never repeat a position.
        motion.data.mouse_move.x = first.x + 20 + i % 2 - from.x;
        motion.data.mouse_move.y = first.y + 20 - from.y;
        motion.data.mouse_move.dx = 1;
        auto const began = std::chrono::steady_clock::now();
        // Calling the handler directly keeps event delivery out of the measurement; printing and
        // the main loop turn also fall outside the two clock readings.
        origin->event_handler()->handle_event(motion);
        std::chrono::duration<double, std::milli> const took = std::chrono::steady_clock::now() - began;
        std::printf("%.4f\n", took.count());
        g_main_context_iteration(nullptr, FALSE);
    }
    // _Exit does not flush stdio buffers, so without this timings still buffered would be lost, as
    // when output goes to a pipe.
    std::fflush(stdout);
    // The windows go with the process.
    std::_Exit(0);
}
