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

// The fixture works on the real pointer and keyboard, so a test runs only when GTK has started on
// a display and xdotool is installed; otherwise it is skipped with the reason.
struct tab_strip_display_threads : ::testing::Test {
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        // With animations on, a scroll position would pass through values between start and end;
        // off, it lands on the numbers the tests compare with. The setting outlives the test, so
        // TearDown turns it on again, which gtest also does after a skip in SetUp.
        ui_settings().animation_enabled = false;
    }
    void TearDown() override { ui_settings().animation_enabled = true; }

    // An ASSERT here leaves only this helper. The calling test goes on after a failed command, and
    // its own next wait then fails too.
    void xdotool(std::vector<std::string> steps) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), steps.begin(), steps.end());
        std::string output;
        ASSERT_EQ(rig->run(argv, &output), 0) << output;
    }
    // Clicks at a point of the window, with keys held.
    void click_at(vec2 origin, vec2 at, std::vector<std::string> keys = {}, int repeat = 1) {
        // xdotool moves in screen coordinates, so the window's origin is added to the point and
        // the sum is cut to whole pixels. The short sleep lets the pointer arrive before the
        // button goes down.
        std::vector<std::string> steps{"mousemove", std::to_string(int(origin.x + at.x)),
                                       std::to_string(int(origin.y + at.y)), "sleep", "0.1"};
        // Keys go down before the click and up after it within one xdotool run, so no later click
        // finds them held. With {"ctrl"} the steps end in: keydown ctrl, click --repeat 1 --delay
        // 80 1, keyup ctrl.
        for (auto const& k : keys) steps.insert(steps.end(), {"keydown", k});
        // The last "1" is the left button. A repeat of 2 with 80 ms between the clicks is close
        // enough to count as a double click.
        steps.insert(steps.end(), {"click", "--repeat", std::to_string(repeat), "--delay", "80", "1"});
        for (auto const& k : keys) steps.insert(steps.end(), {"keyup", k});
        xdotool(steps);
    }
    // The middle of the control as it is laid out now. Scrolling or a new layout makes an earlier
    // result stale, so tests ask again after either.
    static vec2 centre(control* c) {
        rect const r = c->rect_in_window();
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }

    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    // The factory gets the addresses of the tables and timers above, so it has to stay declared
    // after them: members are built in this order and destroyed in reverse.
    default_window_factory factory{&keys, &mice, nullptr, &timers};
};

TEST_F(tab_strip_display_threads, scroll_buttons_new_file_and_modifier_clicks) {
    SP<sheet_list> list(new sheet_list(nullptr, nullptr));
    list->set_group_count(1);
    sheet_list::group& group = *list->group_at(0);
    // Each sheet goes in at index i, so tab i is the sheet named "f" plus i.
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
    // An extent beyond the window's 400 pixels shows that the tabs have been laid out and
    // overflow; before that the buttons' rectangles could not be clicked reliably.
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_extent().x > 400; }));
    settle_gtk(300);
    // Read only after the window has been shown and has settled, since its place on the screen may
    // change until then. Every click below builds on this one origin.
    vec2 const origin = px_get_window_origin(w.native);
    double const visible = area->frame().x1 - area->frame().x0;

    // One click moves by a fixed step, from 0 to 150.
    click_at(origin, centre(strip->scroll_right()));
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(false).x == 150; }))
        << area->scroll_position(false).x;
    // The first of the two clicks is still a plain step, 150 to 300, and the second, taken as a
    // double click, adds the visible width. With 280 visible the position ends near 580; the 1 is
    // slack for rounding.
    click_at(origin, centre(strip->scroll_right()), {}, 2);
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(false).x >= 300 + visible - 1; }))
        << area->scroll_position(false).x << " for a visible width of " << visible;

    // Drops what was recorded so far, so that a "new_file 0" found below can only come from this
    // click.
    heard.take();
    click_at(origin, centre(strip->new_tab_button()));
    ASSERT_TRUE(run_gtk_until([&] {
        // Looks at the lines without taking them, as the condition is tried again and again until
        // it holds.
        std::vector<std::string> const& lines = heard.lines;
        return std::find(lines.begin(), lines.end(), "new_file 0") != lines.end();
    }));

    // Back to the start, so that tabs 1 to 3 are in view again. The centres are worked out after
    // settling because they depend on the scroll position.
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
    // Ctrl adds tab 3 to the selected tab 1 and leaves the gap between them alone.
    ASSERT_TRUE(run_gtk_until([&] { return group.selection().indices() == std::vector<uint32_t>{1, 3}; }));
    // Tab 3 was the last one picked, so the run goes from 3 back to 2, and tab 1, outside it, is
    // dropped.
    click_at(origin, centre(strip->tab_row()->tab(2)), {"shift"});
    ASSERT_TRUE(run_gtk_until([&] { return group.selection().indices() == std::vector<uint32_t>{2, 3}; }))
        << "a shift click extends from the most recent run, clearing the rest";
    settle_gtk(200);
    // A picture is written only when the variable names a file. Its size repeats the 400 by 40 of
    // the window, 16000 pixels.
    if (char const* shot = std::getenv("CORVANE_TAB_STRIP_SHOT")) {
        uint32_t const* pixels = px_scratch_pixels(400, 40);
        test_support::write_argb_png(shot, std::vector<uint32_t>(pixels, pixels + 400 * 40), 400, 40);
    }
    // The list knows the recorder by its address, so it is taken off before the local goes out of
    // scope.
    list->remove_handler(&heard);
}

}  // namespace

// Two strips over two groups in one window and a second window with a
// strip of its own, for tab drags with the pointer.
struct tab_drag_display_threads : tab_strip_display_threads {
    // One sheet list and the strips of its groups, strip k showing group k. With a single group
    // the second strip stays null.
    struct pane {
        SP<sheet_list> list{new sheet_list(nullptr, nullptr)};
        SP<sheet_tab_header_control> strips[2];
    };

    // Fills at most two groups, as many as there are strip slots, with five sheets each. The
    // letter advances with the group: 'a' with two groups gives a0 to a4 and b0 to b4, so a
    // recorded name tells where a tab began.
    void fill(pane& p, int groups, char letter, window_factory* f) {
        p.list->set_group_count(groups);
        for (int k = 0; k < groups; ++k) {
            for (int i = 0; i < 5; ++i) {
                std::string const n = std::string(1, char(letter + k)) + std::to_string(i);
                p.list->group_at(k)->insert_sheet(SP<sheet>(new fake_sheet(n, "")), false, i, false);
            }
            p.list->group_at(k)->select(0, false, select_focus);
            p.strips[k] = new sheet_tab_header_control(p.list, k, nullptr, nullptr, nullptr, {0xff303030}, f);
        }
    }
    // Presses on a point, moves in steps to another (window coordinates of
    // their windows) and releases there.
    void drag(vec2 from_origin, vec2 from, vec2 to_origin, vec2 to) {
        vec2 const a{from_origin.x + from.x, from_origin.y + from.y};
        vec2 const b{to_origin.x + to.x, to_origin.y + to.y};
        auto move = [](vec2 p) {
            return std::vector<std::string>{"mousemove", std::to_string(int(p.x)), std::to_string(int(p.y))};
        };
        // The loop runs between the steps, as it does for a hand.
        std::vector<std::string> steps = move(a);
        // There is no mouseup here: the button stays down after this xdotool run ends, and the
        // later runs move the pointer with it held.
        steps.insert(steps.end(), {"sleep", "0.1", "mousedown", "1"});
        xdotool(steps);
        settle_gtk(100);
        // Six equal parts of the way, the last landing exactly on the target. From x 60 to 360 the
        // stops are 110, 160, 210, 260, 310 and 360. A single jump would not give the strips the
        // run of motions a drag consists of.
        for (int k = 1; k <= 6; ++k) {
            xdotool(move({a.x + (b.x - a.x) * k / 6, a.y + (b.y - a.y) * k / 6}));
            settle_gtk(80);
        }
        xdotool({"mouseup", "1"});
        settle_gtk(200);
    }
    // Keeps the lines that tell of a tab's move, in order, and cuts each after its second word:
    // "new_window a3 200 250" becomes "new_window a3". A line with only two words is kept whole,
    // because a find without a match makes substr take everything.
    static std::vector<std::string> moves_of(std::vector<std::string> const& lines) {
        std::vector<std::string> result;
        for (std::string const& line : lines) {
            for (char const* kind : {"pre_move ", "removed ", "dragged_out ", "added ", "post_move ", "new_window "}) {
                if (line.rfind(kind, 0) == 0) result.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
            }
        }
        return result;
    }
};

TEST_F(tab_drag_display_threads, tabs_move_between_strips_and_windows_and_come_back_from_the_desktop) {
    pane first, second;
    fill(first, 2, 'a', &factory);
    fill(second, 1, 'x', &factory);
    sheets_test::recorder heard, other;
    first.list->add_handler(&heard);
    second.list->add_handler(&other);
    SP<control> root(new control);
    root->add_child(first.strips[0].get());
    root->add_child(first.strips[1].get());
    made_window w(&factory, root.get(), "Two strips", 400, 120);
    made_window v(&factory, second.strips[0].get(), "Other", 400, 40);
    ASSERT_TRUE(w.impl && v.impl);
    first.strips[0]->set_frame({0, 0, 400, 40});
    // Leaves 30 pixels between the strips, so that a drop point belongs to only one of them.
    first.strips[1]->set_frame({0, 70, 400, 110});
    w.impl->show(true);
    v.impl->show(true);
    // Moves the second window down, away from the first, which is 120 high. The origins are read
    // after this and the wait.
    px_window_set_position(v.native, 0, 300);
    settle_gtk(500);
    vec2 const wo = px_get_window_origin(w.native);
    vec2 const vo = px_get_window_origin(v.native);
    sheet_list::group& top = *first.list->group_at(0);
    sheet_list::group& bottom = *first.list->group_at(1);

    heard.take();
    drag(wo, centre(first.strips[0]->tab_row()->tab(1)), wo, centre(first.strips[1]->tab_row()->tab(2)));
    ASSERT_TRUE(run_gtk_until([&] { return bottom.tab_count() == 6; }, 3000))
        << "the tab reached the other strip; " << top.tab_count() << " " << heard.lines.size() << " "
        << (heard.lines.empty() ? "" : heard.lines[0]) << " sel " << top.selection().indices()[0];
    EXPECT_EQ(top.tab_count(), 4);
    // Both groups belong to one list, so its recorder hears the whole move, leaving and arriving,
    // in this order.
    EXPECT_EQ(moves_of(heard.take()),
              (std::vector<std::string>{"pre_move a1", "removed a1", "dragged_out a1", "added a1", "post_move a1"}));

    drag(wo, centre(first.strips[0]->tab_row()->tab(0)), vo, centre(second.strips[0]->tab_row()->tab(1)));
    ASSERT_TRUE(run_gtk_until([&] { return second.list->group_at(0)->tab_count() == 6; }))
        << "the tab reached the other window";
    EXPECT_EQ(top.tab_count(), 3);
    settle_gtk(200);
    // Between two lists the events are split: the list that loses the tab hears it leave, and the
    // one that gains it hears it arrive.
    EXPECT_EQ(moves_of(heard.take()), (std::vector<std::string>{"pre_move a0", "removed a0", "dragged_out a0"}));
    EXPECT_EQ(moves_of(other.take()), (std::vector<std::string>{"added a0", "post_move a0"}));

    // With a1 and a0 gone the group holds a2, a3 and a4, so index 1 is a3.
    sheet* const kept = top.tab(1);
    // The point {200, 250} lies below the 120 pixels of the first window, so no strip of that
    // window is under it.
    drag(wo, centre(first.strips[0]->tab_row()->tab(1)), wo, {200, 250});
    ASSERT_TRUE(run_gtk_until([&] {
        std::vector<std::string> const m = moves_of(heard.lines);
        return std::find(m.begin(), m.end(), "new_window a3") != m.end();
    }));
    settle_gtk(200);
    EXPECT_EQ(top.tab(1), kept) << "refused by every listener, the tab went back to its place";
    EXPECT_EQ(top.tab_count(), 3);

    first.list->remove_handler(&heard);
    second.list->remove_handler(&other);
}
