// The text control inside a real scroll area: the area moves the view and
// the view's scroll requests move the area, an edit above the view keeps
// the anchored line in place, a request before the first layout is kept,
// the settings the area reads, and the hover zones.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/unicode_font.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/scrolling.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/scroll/scroll_area_control.h"
#include "ui/theme/color_modifier_text.h"

namespace {

// Puts a text control inside a real scroll area and checks that the two agree on the scroll
// position, whichever of them starts the move. scroll_rig joins them and lays them out at 400 by
// 200, with animation, bars and pins off so that positions settle at once. Most tests move the
// area or the view, or edit the text, then compare the view's displayed and target positions and
// the line found at the top. After an edit the area is laid out again before anything is read. Two
// recorders, a scroller and a plug-in handler, catch what the control reports outwards.
std::u32string numbered_lines(int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i) {
        for (char c : "line " + std::to_string(i) + "\n") text += static_cast<char32_t>(c);
    }
    return text;
}

struct scroll_rig {
    // With lay_out false the area has no frame until the test calls place(), which leaves time to
    // ask for a scroll position first.
    explicit scroll_rig(std::u32string const& text, bool lay_out = true) : commands(text) {
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        area = SP<scroll_area_control>(new scroll_area_control(control.get(), control.get()));
        area->show_scroll_bars = false;
        area->animate_scrolling = false;
        // The anchor keeps the text where it was; pins would override it.
        area->pin_top = area->pin_bottom = area->pin_right = false;
        if (lay_out) place();
    }
    // area is declared after control and so is destroyed before it. Clearing the container first
    // keeps the control from holding a pointer to an area that is gone.
    ~scroll_rig() { control->set_scroll_container(nullptr); }

    void place() {
        area->set_frame({0, 0, 400, 200});
        area->layout_if_needed();
    }
    double line() const { return commands.view->line_height().first; }
    // The line shown at the top of the area, read through the pointer's
    // mapping.
    int64_t top_line() const {
        // Two units right of the text's left edge keeps the point out of the gutter, and y 1 lies
        // in the topmost row even when that row is partly scrolled away.
        int64_t const point = control->text_point_at_window({control->text_left_edge() + 2, 1});
        return commands.buffer->row_col(point).row;
    }
    TextBufferView& view() const { return *commands.view; }

    command_testing::command_rig commands;
    SP<tandril_text_control> control;
    SP<scroll_area_control> area;
};

TEST(TextControlScrolling, the_area_moves_the_view_and_the_view_moves_the_area) {
    scroll_rig rig(numbered_lines(100));
    EXPECT_EQ(rig.control->scroll_container(), rig.area.get());
    // The view gets only the width right of the text's left edge, while its height is the full 200
    // of the area.
    EXPECT_EQ(rig.view().viewport_size.x, 400 - rig.control->text_left_edge());
    EXPECT_EQ(rig.view().viewport_size.y, 200);

    rig.area->scroll_to({0, 10 * rig.line()}, false, true);
    EXPECT_EQ(rig.view().viewport_displayed.y, 10 * rig.line());
    EXPECT_EQ(rig.top_line(), 10);

    // What the commands ask of the view reaches the area.
    show_point(rig.view(), rig.commands.buffer->text_point(60, 0, true), show_ignoring_context_lines);
    // The target is where the view wants to be and the displayed position where it is drawn. With
    // animation off, both must match the area as soon as the request has been made.
    EXPECT_EQ(rig.area->scroll_position(true).y, rig.view().viewport_target.y);
    EXPECT_EQ(rig.view().viewport_displayed.y, rig.view().viewport_target.y);
    int64_t const top = rig.top_line();
    EXPECT_LE(top, 60);
    // Together with the check above, this says row 60 is on screen: 200 / line() rows fit, so it
    // must lie from top up to, but not including, top plus that many.
    EXPECT_GT(top + 200 / rig.line(), 60);
}

TEST(TextControlScrolling, an_edit_above_the_view_keeps_the_anchored_line_in_place) {
    scroll_rig rig(numbered_lines(100));
    rig.area->scroll_to({0, 20 * rig.line() + 3}, false, true);
    ASSERT_EQ(rig.top_line(), 20);
    struct step {
        int64_t at;
        std::u32string inserted;
        int64_t top_after;
    };
    // Lines above the view push the anchor down; text inserted inside one
    // line or below the view leaves it.
    std::vector<step> const steps{{0, U"a\nb\nc\n", 23}, {5, U"xyz", 23}, {rig.commands.buffer->size(), U"z\n", 23}};
    // The steps build on each other in one buffer. Three new lines at 0 move the top from 20 to
    // 23, and the other two leave it there. The last position was taken before the first two steps
    // added nine characters, so it lands shortly before the end of the text, still below the view.
    for (step const& s : steps) {
        rig.commands.buffer->insert(s.at, s.inserted, true, true);
        rig.area->layout_if_needed();
        EXPECT_EQ(rig.top_line(), s.top_after);
        // The offset inside the line stays as well.
        EXPECT_EQ(rig.view().viewport_displayed.y, s.top_after * rig.line() + 3);
    }
    // Taking out two whole lines above the view pulls the anchor back by two, from 23 to 21.
    SelectionRegion first_two{0, rig.commands.buffer->text_point(2, 0, true)};
    rig.commands.buffer->erase(first_two);
    rig.area->layout_if_needed();
    EXPECT_EQ(rig.top_line(), 21);
}

TEST(TextControlScrolling, a_request_before_the_first_layout_is_answered_after_it) {
    scroll_rig rig(numbered_lines(100), false);
    rig.view().viewport_size = {0, 0};
    rig.view().set_viewport_position(false, 0, 30 * rig.line());
    EXPECT_EQ(rig.control->anchored_scroll_position().y, 30 * rig.line());
    rig.place();
    EXPECT_EQ(rig.view().viewport_displayed.y, 30 * rig.line());
    EXPECT_EQ(rig.top_line(), 30);
}

TEST(TextControlScrolling, without_an_area_the_request_waits_for_one) {
    command_testing::command_rig commands(numbered_lines(10));
    SP<tandril_text_control> control(new tandril_text_control(commands.view, TextServicesContext{}));
    // The two coordinates differ, so an answer with x and y swapped would be noticed.
    commands.view->set_viewport_position(false, 4, 25);
    vec2 const answer = control->anchored_scroll_position();
    EXPECT_EQ(answer.x, 4);
    EXPECT_EQ(answer.y, 25);
}

TEST(TextControlScrolling, the_area_reads_the_scroll_settings) {
    struct row {
        char const* settings;
        double after_y;
        bool overscroll;
        bool horizontal;
    };
    // after_y is 1 minus the scroll_past_end fraction: 0 gives 1, 0.25 gives 0.75, and true counts
    // as 1 and gives 0. Overscroll is allowed as soon as the fraction is not 0. Sideways scrolling
    // is off only when lines wrap with wrap_width 0; with no wrapping, or a fixed width of 80, a
    // line may be wider than the view.
    std::vector<row> const rows{
        {R"({"scroll_past_end": 0, "word_wrap": false})", 1, false, true},
        {R"({"scroll_past_end": 0.25, "word_wrap": true, "wrap_width": 0})", 0.75, true, false},
        {R"({"scroll_past_end": true, "word_wrap": true, "wrap_width": 80})", 0, true, true},
    };
    for (row const& r : rows) {
        scroll_rig rig(U"text\n");
        value const wanted = test_support::json(r.settings);
        // The wrap width is the buffer's setting, the others the view's.
        for (auto const& [key, v] : wanted.as_object()) {
            if (key == "wrap_width") {
                rig.commands.set_buffer_setting("wrap_width", value(v));
            } else {
                rig.view().get_settings()->set(key, value(v));
            }
        }
        rig.view().get_settings()->notify_changed();
        vec2 const after = rig.control->overscroll_after();
        EXPECT_EQ(after.x, 1) << r.settings;
        EXPECT_DOUBLE_EQ(after.y, r.after_y) << r.settings;
        EXPECT_EQ(rig.control->allows_overscroll(), r.overscroll) << r.settings;
        EXPECT_EQ(rig.control->scrolls_horizontally(), r.horizontal) << r.settings;
        vec2 const step = rig.control->step_size();
        EXPECT_EQ(step.x, rig.view().style.base_font->em_width());
        EXPECT_EQ(step.y, rig.line());
    }
}

// Counts the restyles of its bars; scrolls nowhere.
struct restyle_counter : scroller {
    void scroll_to(vec2, bool, bool) override {}
    void scroll_by(vec2, bool, bool) override {}
    void scroll_to_point(vec2, int, bool, bool) override {}
    void scroll_to_rect(rect, int, bool, bool) override {}
    void update_scroll_bars() override { ++restyles; }
    void set_scroll_markers(std::vector<scroll_marker> const&) override {}
    void animate_content_size(content_size_keyframe const*, std::size_t) override {}
    void stop_content_size_animation() override {}
    int restyles = 0;
};

TEST(TextControlScrolling, the_background_decides_the_bars_look) {
    scroll_rig rig(U"text\n");
    uint32_t colour = 0;
    ASSERT_TRUE(rig.control->scroll_bar_color(&colour));
    EXPECT_EQ(colour, rig.view().style.background_color());
    EXPECT_TRUE(rig.control->background_is_light());
    // A darker background restyles the bars once, dark.
    restyle_counter bars;
    // The counter takes the area's place. Since the count below must be exactly 1, putting it in
    // place may not cause a restyle by itself.
    rig.control->set_scroll_container(&bars);
    color_modifier darker;
    ASSERT_TRUE(parse_color_modifier("l(- 95%)", nullptr, &darker));
    rig.control->set_background_modifier(darker);
    EXPECT_EQ(bars.restyles, 1);
    EXPECT_FALSE(rig.control->background_is_light());
    ASSERT_TRUE(rig.control->scroll_bar_color(&colour));
    EXPECT_EQ(colour, rig.view().style.background_color());
    // Setting the same modifier again changes nothing, so the bars must not be restyled a second
    // time.
    rig.control->set_background_modifier(darker);
    EXPECT_EQ(bars.restyles, 1);
    // bars is declared after rig and is destroyed before it, so the control must let go of it
    // here, before the rig's destructor touches the container again.
    rig.control->set_scroll_container(rig.area.get());
}

// Keeps the hover calls in the order they arrive, as point then zone; hover_zone_at returns its
// pair the other way round. Completion queries are turned down with false.
struct hover_recorder : plugin_handler {
    bool on_query_completions(substring, substring, std::vector<int64_t> const&, bool,
                              function<void(completion_data&&) &&>&&) override {
        return false;
    }
    void on_hover(int64_t point, int zone) override { hovers.emplace_back(point, zone); }
    std::vector<std::pair<int64_t, int>> hovers;
};

TEST(TextControlScrolling, hover_zones_are_text_gutter_and_margin) {
    // Positions run a 0, b 1, c 2, newline 3, tab 4, x 5, newline 6. The two lines therefore end
    // at 3 and 6, the points expected right of the text.
    scroll_rig rig(U"abc\n\tx\n");
    double const left = rig.control->text_left_edge();
    ASSERT_GT(left, 0);
    double const middle = rig.line() / 2;
    double const width = rig.view().style.base_font->cached_char_width(U'x');
    struct probe {
        double x, y;
        int zone;
        int64_t point;
    };
    // Zone 1 is text, 2 the gutter and 3 the margin. The first line is three characters wide, so
    // 3.5 widths is half a character past its end and still counts as text, while 6 widths is
    // three past it and counts as margin. In the gutter the point is the start of the line.
    std::vector<probe> const probes{
        {left + 1.4 * width, middle, 1, 1},              // over "b"
        {left + 3.5 * width, middle, 1, 3},              // within a character right of the end
        {left + 6 * width, middle, 3, 3},                // well right of the end
        {left / 2, middle, 2, 0},                        // over the line number
        {left + 30 * width, middle + rig.line(), 3, 6},  // right of the second line
    };
    // The plug-ins hear the same when the pointer rests.
    auto* const heard = new hover_recorder;
    // The control takes ownership of the handler. heard is only a borrowed pointer and must not be
    // used once set_handler(nullptr) has replaced it.
    rig.control->set_handler(std::unique_ptr<plugin_handler>(heard));
    for (probe const& p : probes) {
        auto const [zone, point] = rig.control->hover_zone_at(p.x, p.y);
        EXPECT_EQ(zone, p.zone) << p.x << "," << p.y;
        EXPECT_EQ(point, p.point) << p.x << "," << p.y;
        EXPECT_FALSE(rig.control->on_hover_rest(p.x, p.y));
        // Stops the test here if nothing was recorded, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(heard->hovers.empty());
        EXPECT_EQ(heard->hovers.back(), std::make_pair(p.point, p.zone));
    }
    rig.control->set_handler(nullptr);
    // Scrolled sideways the gutter stays at the visible left edge.
    rig.commands.buffer->insert(0, std::u32string(400, U'w'), true, true);
    // The 400 letters make the text wide enough to scroll sideways, and the area has to lay out
    // the new width before it is asked for x 50.
    rig.area->layout_if_needed();
    rig.area->scroll_to({50, 0}, false, true);
    ASSERT_EQ(rig.view().viewport_displayed.x, 50);
    EXPECT_EQ(rig.control->hover_zone_at(left / 2, middle).first, 2);
    EXPECT_EQ(rig.control->hover_zone_at(left + 2, middle).first, 1);
}

}  // namespace
