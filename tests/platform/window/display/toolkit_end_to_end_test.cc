// Stock controls in a real window, driven by xdotool: button clicks and
// tool tips, wheel notches scrolling a column of 10,000 rows (checked
// against captures), and the splits of a pane grid found under the pointer
// and dragged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "platform/interfaces/key_codes.h"
#include "platform/native_window.h"
#include "platform/window/open_windows.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/button/button_control.h"
#include "ui/control/tool_tip.h"
#include "ui/panes/grid_layout_control.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;
using test_support::settle_gtk;

// Each test puts controls in a real window, waits in show() for it to be ready, sends xdotool
// steps and polls until the controls reach the expected state. Probe controls write their draws to
// the shared log, which tells show() that painting has begun. Scrolling is checked twice, by the
// positions the target was given and by the pixels of a capture. Pointer positions given to
// move_to are relative to the window.
struct toolkit_end_to_end_threads : xdotool_window_test {
    // Takes back the stepped clock of the tool tip test, even when an assertion ended that test
    // early.
    void TearDown() override { set_ui_clock(nullptr); }

    // Shows the window and waits for its first paint.
    void show(made_window& w, std::function<bool()> painted) {
        // The caller supplies the condition, because only probe controls log their draws; the row
        // column is judged by its root and by having no animations left.
        w.impl->show(true);
        ASSERT_TRUE(run_gtk_until(painted));
        settle_gtk(200);
    }

    probe_log log;
};

TEST_F(toolkit_end_to_end_threads, a_button_acts_on_a_release_over_it_only) {
    SP<probe_control> root(new probe_control("root", &log, 0xff336699));
    SP<button_control> button(new button_control);
    root->add_child(button.get());
    button->set_frame({40, 40, 140, 80});
    int clicks = 0;
    button->set_action([&] { ++clicks; });
    made_window w(&factory, root.get(), "Button");
    show(w, [&] { return log.count("root draw") > 0; });

    struct press_case {
        std::vector<std::string> path;  // after the pointer is over the button and pressed
        int clicks;
        char const* what;
    };
    press_case const cases[] = {
        {{}, 1, "press and release inside"},
        {move_to(w, 250, 150) + std::vector<std::string>{"sleep", "0.1"} + move_to(w, 100, 60), 1,
         "out and back in before the release"},
        {move_to(w, 250, 150), 0, "released outside"},
    };
    // The action counts into the outer variable, so it is set back to 0 for each case.
    for (press_case const& k : cases) {
        clicks = 0;
        // Press, path and release go to xdotool as one command. {90, 60} is the button's centre,
        // and {250, 150} lies outside its 40 to 140 by 40 to 80 frame.
        xdotool(move_to(w, 90, 60) + std::vector<std::string>{"sleep", "0.1", "mousedown", "1", "sleep", "0.1"} +
                       k.path + std::vector<std::string>{"sleep", "0.1", "mouseup", "1"});
        ASSERT_TRUE(run_gtk_until([&] { return !w.impl->is_dragging(); })) << k.what;
        // Gives an unwanted click time to arrive, without which the case expecting 0 would prove
        // little.
        settle_gtk(200);
        EXPECT_EQ(clicks, k.clicks) << k.what;
        EXPECT_FALSE(button->attributes() & attr_pressed) << k.what;
    }
}

// The lines of every tool tip label in the tree, in order.
void collect_tip_lines(control* c, std::vector<std::string>* out) {
    // A parent is taken before its children and siblings in order. Controls with an empty line are
    // passed over but still searched below.
    if (!tool_tip_line(c).empty()) out->push_back(tool_tip_line(c));
    for (control* child = c->first_child(); child; child = child->next_sibling()) collect_tip_lines(child, out);
}

TEST_F(toolkit_end_to_end_threads, a_button_tip_shows_the_keys_the_window_binds_to_its_command) {
    set_ui_clock(stepped_clock);
    // The button knows only the command's name; the Ctrl+W in the expected first line comes from
    // this binding.
    keys.add({{{'w', key_modifier::ctrl, 0}}, "close_file", {}});
    SP<probe_control> root(new probe_control("root", &log, 0xff336699));
    SP<button_control> button(new button_control);
    root->add_child(button.get());
    button->set_frame({40, 40, 140, 80});
    button->set_command_name("close_file");
    // The newline splits the tip into two labels, and the key goes on the first.
    button->set_tool_tip("Close\nCloses the tab");
    made_window w(&factory, root.get(), "Tip");
    show(w, [&] { return log.count("root draw") > 0; });
    // Set directly, so the test does not depend on the window manager giving the window focus.
    w.native->has_focus = true;
    std::size_t const windows_before = get_open_windows().size();

    xdotool(move_to(w, 90, 60));
    ASSERT_TRUE(run_gtk_until([&] { return timers.live(650) > 0; })) << "no rest timer after the pointer came";
    // The clock and the timers are both driven by hand: time moves on first, then the 650 ms timer
    // is fired.
    step_ms(650);
    timers.fire(650);
    ASSERT_EQ(get_open_windows().size(), windows_before + 1) << "no tip after the rest";
    std::vector<std::string> lines;
    // Windows are listed in the order they opened, so the tip is the last.
    collect_tip_lines(get_open_windows().back()->root_control(), &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Close (Ctrl+W)", "Closes the tab"}));
    // Only clears up: the click elsewhere dismisses the tip, and the wait lets its window go
    // before the test ends.
    xdotool(move_to(w, 250, 150) + std::vector<std::string>{"click", "1"});
    run_gtk_until([&] { return get_open_windows().size() == windows_before; });
}

// A column of 10,000 rows 20 px high, each filled with a colour that spells
// its index: red the low byte, green the high one.
class row_column : public control, public scroll_target {
public:
    static constexpr int rows = 10000, row_height = 20;
    static uint32_t colour_of(int row) {
        // Row 5000 is 0x1388, giving 0xff801388: red 0x88, green 0x13, and 136 + 256 * 19 = 5000
        // again in the script. The constant blue of 128 lets the script tell a row from other
        // pixels.
        return 0xff800000u | (static_cast<uint32_t>(row >> 8) << 8) | static_cast<uint32_t>(row & 255);
    }

    size_constraints_answer size_constraints(double, double) override {
        return {{0, 0}, {1e9, 1e9}, {10, double(rows) * row_height}};
    }
    void draw(px_render_context* context, rect dirty) override {
        // Draws just the rows the dirty rectangle touches: from y 100007 to 100407 these are 5000
        // to 5020. The limits keep a rectangle reaching past either end from asking for rows that
        // do not exist.
        int const first = std::max(0, static_cast<int>(dirty.y0 / row_height));
        int const last = std::min(rows - 1, static_cast<int>(dirty.y1 / row_height));
        for (int row = first; row <= last; ++row)
            context->fill_rect(rect_style(colour_of(row)),
                               {0, double(row) * row_height, bounds().x1, double(row + 1) * row_height});
    }

    void set_scroll_container(scroller*) override {}
    void on_visible_rect_changed(rect, rect) override {}
    void set_position(vec2 p) override {
        at = p;
        // Keeps each position in the order given, so a test can judge the way to the resting place
        // as well as the end.
        visited.push_back(p.y);
    }
    vec2 position() override { return at; }
    vec2 step_size() override { return {-1, 20}; }
    bool background_is_light() override { return true; }
    bool scroll_bar_color(uint32_t*) override { return false; }

    vec2 at{0, 0};
    std::vector<double> visited;
};

// From a capture of the window: the first row shown at column 5, and how
// many pixel rows of the view disagree with a view whose top is at the
// given content position.
char const* const rows_script = R"(
import sys
from PIL import Image
png, top, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
shot = Image.open(png).convert('RGB')
def row_at(y):
    r, g, b = shot.getpixel((5, y))
    return r + 256 * g if b == 128 else -1
wrong = sum(1 for y in range(height) if row_at(y) != (top + y) // 20)
print(row_at(0), wrong)
)";

TEST_F(toolkit_end_to_end_threads, wheel_notches_scroll_ten_thousand_rows_smoothly_as_the_screen_shows) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    test_support::temporary_folder folder;
    SP<row_column> column(new row_column);
    SP<scroll_area_control> area(new scroll_area_control(column.get(), column.get()));
    made_window w(&factory, area.get(), "Rows", 300, 400);
    show(w, [&] { return w.impl->root_control() && !area->has_animations(); });
    // Wheel events go to what is under the pointer, and the later clicks do not move it, so it is
    // put over the rows once.
    xdotool(move_to(w, 100, 200));
    settle_gtk(200);

    // The view's top after the wheel notches have played out, with the
    // capture's agreement.
    auto notches = [&](int button, int count) {
        // Emptied first, so that a new entry proves this scroll has begun. Waiting only for the
        // animations to end could succeed before the first notch was handled.
        column->visited.clear();
        // X reports the wheel as buttons: 4 is a notch up and 5 a notch down.
        xdotool({"click", "--repeat", std::to_string(count), "--delay", "40", std::to_string(button)});
        EXPECT_TRUE(run_gtk_until([&] { return !column->visited.empty(); })) << "the wheel scrolled nothing";
        EXPECT_TRUE(run_gtk_until([&] { return !area->has_animations(); }));
        settle_gtk(300);
        double const top = area->scroll_position(true).y;
        std::string const png = folder.path() + "/rows.png";
        std::string output;
        EXPECT_EQ(rig->run({"import", "-window", w.title, png}, &output), 0) << output;
        std::string const shown = test_support::run_python(
            rows_script, "", {png, std::to_string(static_cast<int>(top)), "300"});
        // For a top of 100007 the script must print "5000 0": row 5000 at the top edge and no
        // pixel row that disagrees.
        EXPECT_EQ(shown, std::to_string(static_cast<int>(top) / row_column::row_height) + " 0\n")
            << "the screen shows the rows of position " << top;
        return top;
    };

    // Deep into the column, off a row boundary, so that rows past 255 and
    // partly shown rows are on screen.
    double const start = 5000 * row_column::row_height + 7;
    area->scroll_to({0, start}, false, true);
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(true).y == start; }));
    double last = start;
    for (int round = 0; round < 3; ++round) {
        double const top = notches(5, 5);
        EXPECT_GT(top, last) << "round " << round;
        // Smooth: the target passes positions between, forward only, and
        // never beyond where it comes to rest.
        std::vector<double> const path = column->visited;
        // At least one position strictly between the two resting places, which a single jump would
        // not give.
        EXPECT_GT(std::count_if(path.begin(), path.end(), [&](double y) { return y > last && y < top; }), 0)
            << "round " << round;
        EXPECT_TRUE(std::is_sorted(path.begin(), path.end())) << "round " << round;
        EXPECT_LE(*std::max_element(path.begin(), path.end()), top) << "round " << round;
        last = top;
    }
    // Undoes the three rounds of 5 notches, so the view must be back at exactly the start.
    double const back = notches(4, 15);
    EXPECT_EQ(back, start) << "as many notches up as down";
    std::vector<double> const path = column->visited;
    // Read backwards the path must ascend, so the view never moved down on its way up.
    EXPECT_TRUE(std::is_sorted(path.rbegin(), path.rend()));
}

TEST_F(toolkit_end_to_end_threads, split_handles_are_found_under_the_pointer_and_dragged) {
    value columns;
    // A cell names its edges by index into cols and rows: the first spans cols 0 to 1, or 0 to 0.3
    // of the width, and the second the rest.
    ASSERT_TRUE(parse_value(R"({"rows": [0, 1], "cols": [0, 0.3, 1], "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})",
                            &columns, nullptr, nullptr, nullptr));
    grid_layout layout;
    layout.from_value(columns);
    ASSERT_EQ(layout.cols.size(), 3u);
    // The grid works on this same layout object, so a drag can be read from layout.cols[1]. The
    // layout is declared first and outlives the grid.
    SP<grid_layout_control> grid(new grid_layout_control(&layout));
    SP<probe_control> left(new probe_control("left", &log, 0xffcc3300));
    SP<probe_control> right(new probe_control("right", &log, 0xff00aa44));
    made_window w(&factory, grid.get(), "Splits", 400, 300);
    grid->add_pane(left.get());
    grid->add_pane(right.get());
    grid->set_needs_layout();
    show(w, [&] { return log.count("right draw") > 0; });
    // The cases below are in pixels of a 400 px wide grid.
    ASSERT_EQ(grid->frame().x1, 400);

    struct drag_case {
        double to_x;
        bool double_click;
        double split_at;
        char const* what;
    };
    // Each drag starts on the split where the last one left it.
    drag_case const cases[] = {
        {300, false, 300, "follows the pointer"},
        {395, false, 350, "stops 50 px before the right edge"},
        {5, false, 50, "stops 50 px after the left edge"},
        {0, true, 200, "a double click puts it in the middle"},
    };
    for (drag_case const& k : cases) {
        // The split is kept as a fraction: 0.3 * 400 = 120 for the first case, then wherever the
        // previous case put it.
        double const at = layout.cols[1] * 400;
        std::vector<std::string> steps = move_to(w, at, 150) + std::vector<std::string>{"sleep", "0.1"};
        if (k.double_click) {
            steps = steps + std::vector<std::string>{"click", "--repeat", "2", "--delay", "60", "1"};
        } else {
            steps = steps + std::vector<std::string>{"mousedown", "1", "sleep", "0.1"} + move_to(w, k.to_x, 150) +
                    std::vector<std::string>{"sleep", "0.1", "mouseup", "1"};
        }
        xdotool(steps);
        // Compared with a tolerance, as the fraction is converted to pixels in floating point; 350
        // px is a fraction of 0.875.
        ASSERT_TRUE(run_gtk_until([&] { return std::fabs(layout.cols[1] * 400 - k.split_at) < 1e-6; }))
            << k.what << ": the split is at " << layout.cols[1] * 400;
        ASSERT_TRUE(run_gtk_until([&] { return !w.impl->is_dragging(); })) << k.what;
        settle_gtk(200);
        // Both panes meet at the split rounded down to a whole pixel, with no gap or overlap.
        EXPECT_EQ(left->frame().x1, std::floor(k.split_at)) << k.what;
        EXPECT_EQ(right->frame().x0, std::floor(k.split_at)) << k.what;
    }
}

}  // namespace
