// A 100,000-row table in a real window, driven by xdotool: wheel notches
// and a puck drag scroll it, only the visible rows and one more have row
// controls throughout, and every capture shows the rows of the position.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/native_window.h"
#include "render/render_context.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/test_theme.h"
#include "ui/rows/table_control.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;
using test_support::settle_gtk;

constexpr int rows = 100000, row_height = 20, view_height = 400;

// Red the low byte of the row, green the next, blue 128 plus the rest.
uint32_t colour_of(int row) {
    return 0xff000000u | static_cast<uint32_t>(0x80 + (row >> 16)) << 16 |
           static_cast<uint32_t>((row >> 8) & 255) << 8 | static_cast<uint32_t>(row & 255);
}

class colour_row : public control {
public:
    explicit colour_row(int row) : row(row) {}
    size_constraints_answer size_constraints(double, double) override {
        return {{0, 0}, {1e9, 1e9}, {100, double(row_height)}};
    }
    void draw(px_render_context* context, rect) override {
        context->fill_rect(rect_style(colour_of(row)), bounds());
    }
    int row;
};

class colour_rows : public table_data_source {
public:
    void set_subscriber(subscriber*) override {}
    SP<control> create_row_control(int row) override { return SP<control>(new colour_row(row)); }
    int row_count() override { return rows; }
};

// From a capture: the row shown at the top of column 5, and how many pixel
// rows of the view disagree with a view whose top is at the position.
char const* const rows_script = R"(
import sys
from PIL import Image
png, top, height, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
shot = Image.open(png).convert('RGB')
def row_at(y):
    r, g, b = shot.getpixel((5, y))
    return r + 256 * g + 65536 * (b - 128) if b in (128, 129) else -1
wrong = sum(1 for y in range(height) if row_at(y) != (top + y) // size)
print(row_at(0), wrong)
)";

struct table_rig_threads : xdotool_window_test {
    void SetUp() override {
        xdotool_window_test::SetUp();
        if (IsSkipped()) return;
        if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    }
};

TEST_F(table_rig_threads, wheel_notches_and_a_puck_drag_scroll_the_rows_the_screen_shows) {
    test_support::temporary_folder folder;
    auto margin = [](int x, int y) {
        return value(
            value_array{value::make_int(x), value::make_int(y), value::make_int(x), value::make_int(y)});
    };
    // Bars 16 wide with a puck at least 20 long, so that it can be grabbed.
    SP<test_theme> theme(new test_theme({{"scroll_bar_control", 0, "content_margin", margin(5, 5)},
                                         {"puck_control", 0, "content_margin", margin(3, 10)}}));
    SP<table_control> table(new table_control(SP<table_data_source>(new colour_rows), "", "", false));
    table->set_row_padding({0, 0, 0, 0});
    table->fill_viewport_width = true;
    SP<scroll_area_control> area(new scroll_area_control(table.get(), table.get()));
    for (theme_class* c : {&scroll_area_control_class, &scroll_bar_control_class, &scroll_puck_control_class,
                           &table_control_class}) {
        ensure_theme_class(c);
    }
    area->set_theme(theme.get());
    made_window w(&factory, area.get(), "Table", 300, view_height);
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return table->row_height() == row_height && !area->has_animations(); }));
    settle_gtk(200);

    // Waits for the scroll to come to rest, then checks the capture and the
    // row controls; returns the resting position.
    auto rest_and_capture = [&](char const* what) {
        EXPECT_TRUE(run_gtk_until([&] { return !area->has_animations(); })) << what;
        settle_gtk(300);
        double const top = area->scroll_position(true).y;
        int kids = 0;
        for (control* c = table->first_child(); c; c = c->next_sibling()) ++kids;
        EXPECT_EQ(table->slot_count(), view_height / row_height + 1) << what;
        EXPECT_EQ(kids, table->slot_count()) << what << ": no row controls beyond the slots";
        EXPECT_EQ(table->check_invariants(), "") << what;
        std::string const png = folder.path() + "/table.png";
        std::string output;
        EXPECT_EQ(rig->run({"import", "-window", w.title, png}, &output), 0) << output;
        std::string const shown = test_support::run_python(
            rows_script, "",
            {png, std::to_string(static_cast<int>(top)), std::to_string(view_height), std::to_string(row_height)});
        EXPECT_EQ(shown, std::to_string(static_cast<int>(top) / row_height) + " 0\n")
            << what << ": the screen shows the rows of position " << top;
        return top;
    };

    // Deep in the table and off a row boundary: rows past 65,535 and partly
    // shown rows are on screen.
    double const start = 70000.0 * row_height + 7;
    area->scroll_to({0, start}, false, true);
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(true).y == start; }));
    xdotool(move_to(w, 100, 200));
    double last = rest_and_capture("the start");
    for (int round = 0; round < 3; ++round) {
        xdotool({"click", "--repeat", "5", "--delay", "40", "5"});
        double const top = rest_and_capture("wheel down");
        EXPECT_GT(top, last) << "round " << round;
        last = top;
    }
    xdotool({"click", "--repeat", "15", "--delay", "40", "4"});
    EXPECT_EQ(rest_and_capture("wheel up"), start) << "as many notches up as down";

    // The puck: pressed at its middle and dragged 60 pixels down.
    ASSERT_NE(area->vertical_bar(), nullptr);
    rect const puck = area->vertical_bar()->puck()->rect_in_window();
    double const x = (puck.x0 + puck.x1) / 2, y = (puck.y0 + puck.y1) / 2;
    ASSERT_GE(puck.y1 - puck.y0, 20);
    double const per_pixel = area->vertical_bar()->puck_place().units_per_pixel;
    xdotool(move_to(w, x, y) + std::vector<std::string>{"sleep", "0.1", "mousedown", "1", "sleep", "0.1"} +
            move_to(w, x, y + 30) + std::vector<std::string>{"sleep", "0.1"} + move_to(w, x, y + 60) +
            std::vector<std::string>{"sleep", "0.1", "mouseup", "1"});
    ASSERT_TRUE(run_gtk_until([&] { return !w.impl->is_dragging(); }));
    double const dragged = rest_and_capture("puck drag");
    EXPECT_NEAR(dragged, start + 60 * per_pixel, per_pixel) << "a puck pixel is " << per_pixel / row_height << " rows";
}

}  // namespace
