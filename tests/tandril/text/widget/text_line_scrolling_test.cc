// The frame of a text widget scrolls the widget: a line longer than the
// frame keeps the caret in view while typing at its end and moving home and
// end, in the plain frame and beside another control, without a bar taking
// the line's room and without moving the text when it grows at the right
// end; a multi-line widget stays where its caret keeps it when its text
// grows, pinned neither to the top nor to the bottom.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/text_line_control.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

class fixed_box : public control {
public:
    size_constraints_answer size_constraints(double, double) override { return {{20, 10}, {20, 10}, {20, 10}}; }
};

using frame_maker = SP<text_line_control> (*)(SP<tandril_text_control>);

SP<text_line_control> plain_frame(SP<tandril_text_control> widget) {
    return create_text_line_control(std::move(widget));
}

SP<text_line_control> frame_with_box(SP<tandril_text_control> widget) {
    return framed_input_with_control(std::move(widget), SP<control>(new fixed_box));
}

// A widget as the panels make it: no gutter, no room past the end.
struct framed_rig {
    framed_rig(std::u32string const& text, frame_maker make) : commands(text) {
        settings& own = *commands.view->get_settings();
        own.set("gutter", value::make_bool(false));
        own.set("scroll_past_end", value::make_bool(false));
        own.set("draw_shadows", value::make_bool(false));
        own.notify_changed();
        widget = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        frame = make(widget);
    }

    void place(double width, double height) {
        frame->set_frame({0, 0, width, height});
        frame->layout_if_needed();
    }
    void run(char const* name, char const* args) {
        ASSERT_TRUE(widget->run_command(name, test_support::json(args), nullptr)) << name << " " << args;
        frame->layout_if_needed();
    }
    double line() const { return commands.view->line_height().first; }
    int64_t caret() const { return commands.view->selection()[0].b; }
    // The text points at the left and right ends of the shown row at y,
    // read through the pointer's mapping.
    std::pair<int64_t, int64_t> shown_span(double y) const {
        rect const shown = widget->visible_rect_in_window();
        return {widget->text_point_at_window({shown.x0 + widget->text_left_edge() + 1, y}),
                widget->text_point_at_window({shown.x1 - 1, y})};
    }
    int64_t top_row() const {
        rect const shown = widget->visible_rect_in_window();
        int64_t const point = widget->text_point_at_window({shown.x0 + widget->text_left_edge() + 1, shown.y0 + 1});
        return commands.buffer->row_col(point).row;
    }

    command_testing::command_rig commands;
    SP<tandril_text_control> widget;
    SP<text_line_control> frame;
};

TEST(text_line_scrolling, a_long_line_keeps_the_caret_in_view_while_typing_and_moving_home_and_end) {
    struct row {
        char const* name;
        frame_maker make;
    };
    std::vector<row> const rows{{"plain frame", &plain_frame}, {"beside a control", &frame_with_box}};
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        framed_rig rig(U"", r.make);
        double const height = rig.frame->size_constraints(160, 0).minimum.y;
        rig.place(160, height);
        double const middle = height / 2;
        rect const empty_shown = rig.widget->visible_rect_in_window();
        // 60 characters of 8 pixels in a frame of 160, typed one at a time.
        std::string typed;
        for (int i = 0; i < 60; ++i) {
            char const c = static_cast<char>('a' + i % 26);
            typed += c;
            rig.run("insert", (std::string(R"({"characters": ")") + c + "\"}").c_str());
            auto const [left, right] = rig.shown_span(middle);
            ASSERT_LE(left, rig.caret()) << "after " << typed;
            ASSERT_GE(right, rig.caret()) << "after " << typed;
        }
        ASSERT_EQ(rig.caret(), 60);
        EXPECT_GT(rig.shown_span(middle).first, 0) << "scrolled sideways";
        // The line keeps its height: no bar takes its room.
        EXPECT_EQ(rig.frame->size_constraints(160, 0).minimum.y, height);
        rect const long_shown = rig.widget->visible_rect_in_window();
        EXPECT_EQ(long_shown.y1 - long_shown.y0, empty_shown.y1 - empty_shown.y0);
        EXPECT_EQ(long_shown.x1 - long_shown.x0, empty_shown.x1 - empty_shown.x0);

        auto* const area = dynamic_cast<scroll_area_control*>(rig.widget->scroll_container());
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->horizontal_bar_shown());

        rig.run("move_to", R"({"to": "bol"})");
        EXPECT_EQ(rig.caret(), 0);
        EXPECT_EQ(rig.shown_span(middle).first, 0);
        rig.run("move_to", R"({"to": "eol"})");
        EXPECT_EQ(rig.caret(), 60);
        auto const [left, right] = rig.shown_span(middle);
        EXPECT_LE(left, 60);
        EXPECT_EQ(right, 60);

        // Typing inside the shown part at the right end leaves the text
        // before the caret where it was.
        for (int i = 0; i < 5; ++i) rig.run("move", R"({"by": "characters", "forward": false})");
        rig.run("insert", R"({"characters": "X"})");
        EXPECT_EQ(rig.shown_span(middle).first, left);
        EXPECT_LE(rig.caret(), rig.shown_span(middle).second);
    }
}

TEST(text_line_scrolling, a_multi_line_widget_stays_where_its_caret_keeps_it_as_its_text_grows) {
    // A frame three lines high over ten lines.
    std::u32string ten;
    for (int i = 0; i < 10; ++i) ten += (i ? U"\nline " : U"line ") + std::u32string(1, U'0' + i);
    framed_rig rig(ten, &plain_frame);
    rig.place(300, 3 * rig.line());
    // At the bottom, a new line on the second last shown one leaves the view
    // where it was.
    rig.run("move_to", R"({"to": "eof"})");
    ASSERT_EQ(rig.top_row(), 7);
    rig.run("move", R"({"by": "lines", "forward": false})");
    rig.run("insert", R"({"characters": "\n"})");
    EXPECT_EQ(rig.top_row(), 7);

    // At the top, a new line under the last shown one scrolls down to show
    // the caret.
    rig.run("move_to", R"({"to": "bof"})");
    ASSERT_EQ(rig.top_row(), 0);
    rig.run("move", R"({"by": "lines", "forward": true})");
    rig.run("move", R"({"by": "lines", "forward": true})");
    rig.run("move_to", R"({"to": "eol"})");
    ASSERT_EQ(rig.top_row(), 0);
    rig.run("insert", R"({"characters": "\n"})");
    EXPECT_EQ(rig.commands.buffer->row_col(rig.caret()).row, 3);
    EXPECT_EQ(rig.top_row(), 1);
}

}  // namespace
