// Strips of 3, 12 and 40 tabs scrolled so that both edges stack, drawn
// through the software context: the pixels equal golden PNGs, the tabs
// beside each fan faded where their neighbours cover them. With
// CORVANE_UPDATE_GOLDEN set the test writes the PNGs instead, to be
// reviewed.

#include <gtest/gtest.h>

#include <limits>

#include "render/skia_render_context.h"
#include "tests/support/toolkit/golden_png.h"
#include "tests/ui/tabs/strip_fixture.h"
#include "ui/control/draw_control.h"

namespace {

// A label stand-in: a dark bar of a set width.
class block_label : public themed_control {
public:
    explicit block_label(double width) : width(width) {
        writable_layer<0>().set_opacity(1);
        writable_layer<0>().set_tint(packed_color{0xff302820u});
    }
    // Sets no bounds and only prefers a size, which is what gives the bar its width.
    size_constraints_answer size_constraints(double, double) override {
        double const inf = std::numeric_limits<double>::infinity();
        return {{0, 0}, {inf, inf}, {width, 12}};
    }
    double width;
};

class block_tabs : public test_tabs {
public:
    using test_tabs::test_tabs;
    SP<control> create_row_control(int row) override {
        // A tab's left and right margins of 10 each, set on the tabs below, leave 80 of its 100
        // pixels for the bar.
        return SP<control>(new block_label(widths[static_cast<std::size_t>(row)] - 20));
    }
};

uint32_t tab_colour(int row) {
    static uint32_t const colours[] = {0xffc08040u, 0xff40a0c0u, 0xff6040c0u, 0xff40c070u, 0xffa0a0a0u};
    // Five colours in turn, so two neighbours never share one.
    return colours[row % 5];
}

// The difference of the view's ends is also the image's width: 140, 400 and 600 pixels.
struct strip_case {
    char const* file;
    int tabs;
    double view_x0, view_x1;
};

TEST(tab_strip_draw, stacked_strips_equal_the_golden_images) {
    strip_case const cases[] = {
        {"strip_3.png", 3, 60, 200},
        {"strip_12.png", 12, 300, 700},
        {"strip_40.png", 40, 1200, 1800},
    };
    for (auto const& c : cases) {
        set_ui_clock([] { return strip_clock(); });
        SP<block_tabs> model(new block_tabs(std::vector<double>(static_cast<std::size_t>(c.tabs), 100)));
        model->selected = 1;
        SP<tabset_control> strip(new tabset_control(nullptr, model, false));
        strip->set_content_margin({4, 3, 4, 0});
        recording_scroller area;
        strip->set_scroll_container(&area);
        // The strip is as wide as all its tabs want; the view is only a part of it.
        double const width = strip->size_constraints(0, 0).preferred.x;
        strip->set_frame({0, 0, width, 40});
        strip->layout_if_needed();
        // Tells the strip directly which part is seen, for example 300 to 700 of the twelve tabs,
        // so no real scrolling is needed.
        strip->on_visible_rect_changed({c.view_x0, 0, c.view_x1, 40}, {c.view_x0, 0, c.view_x1, 40});
        for (int i = 0; i < c.tabs; ++i) {
            auto* t = static_cast<tab_control*>(strip->tab(i));
            t->writable_layer<0>().set_opacity(1);
            t->writable_layer<0>().set_tint(packed_color{i == 1 ? 0xfff0f0f0u : tab_colour(i)});
            t->set_content_margin({10, 4, 10, 4});
        }
        strip->writable_layer<0>().set_opacity(1);
        strip->writable_layer<0>().set_tint(packed_color{0xff202020u});
        // The tabs got their margins after the first layout, so a second one must come before
        // drawing.
        strip->layout_if_needed();

        int const w = static_cast<int>(c.view_x1 - c.view_x0), h = 40;
        std::vector<uint32_t> argb(static_cast<std::size_t>(w) * h, 0);
        {
            // The block ends the context before the pixels are compared or written.
            skia_render_context drawing(nullptr, pixel_buffer{argb.data(), w, h, w}, int_rect{{0, 0}, {w, h}}, 0, 1);
            // Puts the view's left edge on column 0: x 1200 of the 40-tab strip becomes pixel 0.
            drawing.translate(-c.view_x0, 0);
            draw_control(&drawing, strip.get(), {c.view_x0, 0, c.view_x1, 40});
        }
        std::string const path = test_support::source_dir() + "/tests/ui/tabs/golden/" + c.file;
        if (test_support::updating_golden()) {
            test_support::write_argb_png(path, argb, w, h);
            continue;
        }
        EXPECT_EQ(test_support::pixels_unlike_png(path, argb, w, h), 0) << c.file;
        set_ui_clock(nullptr);
    }
    // Reported as skipped, because a run that writes the images has compared nothing.
    if (test_support::updating_golden()) GTEST_SKIP() << "golden files written";
}

}  // namespace
