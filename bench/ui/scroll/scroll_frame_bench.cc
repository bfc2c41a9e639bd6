// One frame of an animated scroll over a column of 10,000 labels: the
// animation steps, the content moves and the visible part is drawn in
// software at 1280 x 800. Its GTK 3 peer is bench/ui's gtk_scroll_frame:
// this program links no GTK, whose own copies of the text libraries would
// sit beside the ones the render library binds at run time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/skia_render_context.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/draw_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/linear_container_control.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

int const rows = 10000, width = 1280, height = 800;

class column_target : public scroll_target {
public:
    void set_scroll_container(scroller*) override {}
    void on_visible_rect_changed(rect, rect) override {}
    void set_position(vec2 p) override { at = p; }
    vec2 position() override { return at; }
    vec2 step_size() override { return {-1, -1}; }
    bool background_is_light() override { return true; }
    bool scroll_bar_color(uint32_t*) override { return false; }
    vec2 at{0, 0};
};

void toolkit_scroll_frame(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return;
    }
    SP<linear_container_control> column(new linear_container_control(0));
    for (int i = 0; i < rows; ++i) {
        column->insert_child(SP<control>(new label_control(substring("label " + std::to_string(i)))).get(),
                             column->children().size());
    }
    column_target target;
    double seconds = 0;
    fake_window w;
    {
        SP<scroll_area_control> area(new scroll_area_control(column.get(), &target));
        area->clock = [&seconds] { return seconds; };
        area->set_frame({0, 0, width, height});
        w.attach_root(area.get());
    }
    auto* area = static_cast<scroll_area_control*>(w.root.get());
    area->layout_if_needed();
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
    skia_render_context context(nullptr, pixel_buffer{pixels.data(), width, height, width},
                                int_rect{{0, 0}, {width, height}}, 0, 1);
    bool down = true;
    for (auto _ : state) {
        if (!area->has_animations()) {
            area->scroll_to({0, down ? 1e9 : 0}, true, true);
            down = !down;
        }
        seconds += 1 / 60.0;
        area->step_animations(seconds);
        area->layout_if_needed();
        // The window's background, as GTK's window draws its own each frame.
        context.fill_rect(rect_style(0xffffffffu), {0, 0, width, height});
        draw_control(&context, area, {0, 0, width, height});
        benchmark::DoNotOptimize(pixels.data());
    }
    // Shows that the frames drew text, not an empty view.
    state.counters["inked_pixels"] = static_cast<double>(
        std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xffffffffu; }));
}

}  // namespace

BENCHMARK(toolkit_scroll_frame)
    ->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });

BENCHMARK_MAIN();
