// A tab strip of 20 tabs in a narrow scroll area of a real window: both
// edge fans show, xdotool wheel notches switch tabs when
// "mouse_wheel_switch" is on, and the window's software buffer equals
// reviewed golden images. With CORVANE_UPDATE_GOLDEN set the test writes
// them instead.

#include <gtest/gtest.h>

#include "platform/native_window.h"
#include "platform/window_drawing.h"
#include "tests/platform/window/display/coloured_tabs.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/toolkit/golden_png.h"
#include "tests/ui/tabs/strip_fixture.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;
using test_support::settle_gtk;

// Tabs whose selection follows the wheel.
class wheel_tabs : public test_tabs {
public:
    using test_tabs::test_tabs;
    bool move_selection(int delta, bool, bool) override {
        int const next = std::clamp(selected + delta, 0, row_count() - 1);
        if (next != selected) select(next);
        return true;
    }
};

struct tab_strip_rig_threads : ::testing::Test {
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        ui_settings().animation_enabled = false;
    }
    void TearDown() override { ui_settings().animation_enabled = true; }

    void xdotool(std::vector<std::string> steps) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), steps.begin(), steps.end());
        std::string output;
        ASSERT_EQ(rig->run(argv, &output), 0) << output;
    }
    // The window's buffer against a golden image of its size, all of it
    // painted again first: the shared buffer goes after a second without
    // paints, and one made again holds only what was painted since.
    void expect_golden(control* root, char const* name, int width, int height) {
        root->invalidate();
        settle_gtk(300);
        uint32_t const* pixels = px_scratch_pixels(width, height);
        std::vector<uint32_t> argb(pixels, pixels + static_cast<std::size_t>(width) * height);
        std::string const path = test_support::source_dir() + "/tests/platform/window/display/golden/" + name;
        if (test_support::updating_golden()) {
            test_support::write_argb_png(path, argb, width, height);
            return;
        }
        EXPECT_EQ(test_support::pixels_unlike_png(path, argb, width, height), 0) << name;
    }

    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory{&keys, &mice, nullptr, &timers};
};

TEST_F(tab_strip_rig_threads, wheel_notches_switch_tabs_between_both_fans) {
    SP<wheel_tabs> model(new wheel_tabs(std::vector<double>(20, 100)));
    model->selected = 8;
    // Deferred rows: the virtual create_tab is the subclass's once built.
    SP<coloured_strip> strip(new coloured_strip(&factory, model, true));
    model->strip->begin_changes();
    model->strip->rows_inserted(0, model->row_count(), false, value());
    model->strip->end_changes();
    strip->set_mouse_wheel_switch(true);
    strip->writable_layer<0>().set_opacity(1);
    strip->writable_layer<0>().set_tint(packed_color{0xff202020u});
    SP<scroll_area_control> area(new scroll_area_control(strip.get(), strip.get()));
    made_window w(&factory, area.get(), "Tabs", 400, 40);
    ASSERT_TRUE(w.impl);
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return strip->frame().x1 > 400; }));
    area->scroll_to({640, 0}, false, true);
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(true).x == 640; }));
    settle_gtk(300);

    tab_layout& slots = strip->layout_state();
    ASSERT_NE(slots.slot(0), nullptr);
    EXPECT_TRUE(slots.slot(0)->stacked) << "the left fan";
    EXPECT_TRUE(slots.slot(19)->stacked) << "the right fan";
    EXPECT_FALSE(slots.slot(10)->stacked);
    expect_golden(area.get(), "tab_strip_fans.png", 400, 40);

    vec2 const origin = px_get_window_origin(w.native);
    xdotool({"mousemove", std::to_string(static_cast<int>(origin.x + 200)), std::to_string(static_cast<int>(origin.y + 15)),
             "sleep", "0.1", "click", "--repeat", "3", "--delay", "60", "5"});
    ASSERT_TRUE(run_gtk_until([&] { return model->selected == 11; })) << "selected " << model->selected;
    xdotool({"click", "4"});
    ASSERT_TRUE(run_gtk_until([&] { return model->selected == 10; })) << "selected " << model->selected;
    settle_gtk(300);
    EXPECT_EQ(area->scroll_position(true).x, 640) << "the wheel switches instead of scrolling";
    EXPECT_TRUE(strip->tab(10)->attributes() & attr_selected);
    EXPECT_FALSE(strip->tab(8)->attributes() & attr_selected);
    expect_golden(area.get(), "tab_strip_switched.png", 400, 40);
    if (test_support::updating_golden()) GTEST_SKIP() << "golden files written";
}

}  // namespace
