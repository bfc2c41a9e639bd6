// A pane's tab strip over 30 sheets in a real window, clicked with
// xdotool: the scroll buttons, the new-tab button and clicks with
// modifiers on the tabs.

#include <gtest/gtest.h>

#include "app/window/sheets/sheet_list_group.h"
#include "app/window/tabs/pane_tabset_control.h"
#include "app/window/tabs/sheet_tab_header_control.h"
#include "app/window/tabs/tabset_scroll_button_control.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "platform/window_drawing.h"
#include "render/interface_settings.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/golden_png.h"
#include "ui/button/button_control.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

using namespace window_tests;
using sheets_test::fake_sheet;
using test_support::run_gtk_until;
using test_support::settle_gtk;

struct tab_strip_display_threads : ::testing::Test {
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
    // Clicks at a point of the window, with keys held.
    void click_at(vec2 origin, vec2 at, std::vector<std::string> keys = {}, int repeat = 1) {
        std::vector<std::string> steps{"mousemove", std::to_string(int(origin.x + at.x)),
                                       std::to_string(int(origin.y + at.y)), "sleep", "0.1"};
        for (auto const& k : keys) steps.insert(steps.end(), {"keydown", k});
        steps.insert(steps.end(), {"click", "--repeat", std::to_string(repeat), "--delay", "80", "1"});
        for (auto const& k : keys) steps.insert(steps.end(), {"keyup", k});
        xdotool(steps);
    }
    static vec2 centre(control* c) {
        rect const r = c->rect_in_window();
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }

    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory{&keys, &mice, nullptr, &timers};
};

TEST_F(tab_strip_display_threads, scroll_buttons_new_file_and_modifier_clicks) {
    SP<sheet_list> list(new sheet_list(nullptr, nullptr));
    list->set_group_count(1);
    sheet_list::group& group = *list->group_at(0);
    for (int i = 0; i < 30; ++i) {
        group.insert_sheet(SP<sheet>(new fake_sheet("f" + std::to_string(i), "")), false, i, false);
    }
    group.select(0, false, select_focus);
    sheets_test::recorder heard;
    list->add_handler(&heard);
    SP<settings> pane_settings(new settings);
    SP<sheet_tab_header_control> strip(
        new sheet_tab_header_control(list, 0, nullptr, nullptr, pane_settings, {0xff303030}, &factory));
    // Without a theme the buttons would have no size.
    for (button_control* b : {static_cast<button_control*>(strip->scroll_left()),
                              static_cast<button_control*>(strip->scroll_right()), strip->drop_down(),
                              strip->new_tab_button()}) {
        b->set_min_size({30, 30});
        b->writable_layer<0>().set_opacity(1);
        b->writable_layer<0>().set_tint(packed_color{0xffc08040u});
    }
    strip->writable_layer<0>().set_opacity(1);
    strip->writable_layer<0>().set_tint(packed_color{0xff204060u});
    made_window w(&factory, strip.get(), "Tabs", 400, 40);
    ASSERT_TRUE(w.impl);
    w.impl->show(true);
    scroll_area_control* area = strip->scroll_area();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_extent().x > 400; }));
    settle_gtk(300);
    vec2 const origin = px_get_window_origin(w.native);
    double const visible = area->frame().x1 - area->frame().x0;

    click_at(origin, centre(strip->scroll_right()));
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(false).x == 150; }))
        << area->scroll_position(false).x;
    click_at(origin, centre(strip->scroll_right()), {}, 2);
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(false).x >= 300 + visible - 1; }))
        << area->scroll_position(false).x << " for a visible width of " << visible;

    heard.take();
    click_at(origin, centre(strip->new_tab_button()));
    ASSERT_TRUE(run_gtk_until([&] {
        std::vector<std::string> const& lines = heard.lines;
        return std::find(lines.begin(), lines.end(), "new_file 0") != lines.end();
    }));

    area->scroll_to({0, 0}, false, true);
    settle_gtk(200);
    control* second = strip->tab_row()->tab(1);
    control* fourth = strip->tab_row()->tab(3);
    ASSERT_TRUE(second && fourth);
    vec2 const at_fourth = centre(fourth);
    vec2 const at_second = centre(second);
    click_at(origin, at_second);
    ASSERT_TRUE(run_gtk_until([&] { return group.selection().indices() == std::vector<uint32_t>{1}; }));
    click_at(origin, at_fourth, {"ctrl"});
    ASSERT_TRUE(run_gtk_until([&] { return group.selection().indices() == std::vector<uint32_t>{1, 3}; }));
    click_at(origin, centre(strip->tab_row()->tab(2)), {"shift"});
    ASSERT_TRUE(run_gtk_until([&] { return group.selection().indices() == std::vector<uint32_t>{2, 3}; }))
        << "a shift click extends from the most recent run, clearing the rest";
    settle_gtk(200);
    if (char const* shot = std::getenv("CORVANE_TAB_STRIP_SHOT")) {
        uint32_t const* pixels = px_scratch_pixels(400, 40);
        test_support::write_argb_png(shot, std::vector<uint32_t>(pixels, pixels + 400 * 40), 400, 40);
    }
    list->remove_handler(&heard);
}

}  // namespace
