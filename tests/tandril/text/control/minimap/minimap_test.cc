// The minimap beside a view: its preferred width against the rule computed
// in Python, where the miniature stands for the view's position, clicks
// that centre the clicked text, dragging the box in proportion and Escape
// putting the view back.

#include "tandril/text/control/minimap/tandril_minimap_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "render/geometry_ops.h"
#include "render/skia_render_context.h"
#include "render/ui_scale.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/view/layout_token_renderer.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/tandril/text/view/command_rig.h"
#include "tests/ui/support/drag_keeping_window.h"

namespace {

std::u32string lines(int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i) text += U"some text on a line\n";
    return text;
}

// A 400 by 200 main view and a minimap at x 500 to 600 of a parent control. The tests' arithmetic
// relies on these numbers: 200 is the height subtracted to get the scroll range, and 500 the shift
// between window and minimap coordinates.
struct minimap_rig {
    explicit minimap_rig(int line_count, double height = 300) : commands(lines(line_count)) {
        main().viewport_size = {400, 200};
        main().set_layout_width(400);
        minimap = SP<tandril_minimap_control>(new tandril_minimap_control(commands.view, nullptr));
        parent->set_frame({0, 0, 600, height});
        parent->add_child(minimap.get());
        minimap->set_frame({500, 0, 600, height});
        minimap->layout();
        window.attach_root(parent.get());
        // Installed after the setup, so that only moves asked for later are recorded. It does
        // nothing but record: the displayed position stays behind until settle is called.
        main().viewport_callback = [this](bool animate, double x, double y) { moves.emplace_back(animate, x, y); };
    }
    // Undoes the links between members before they are destroyed. The window goes before the
    // parent, which must not keep pointing at it, and the view's callback captures this rig and
    // writes to moves, which is destroyed first.
    ~minimap_rig() {
        window.held.clear();
        window.root = nullptr;
        parent->set_window(nullptr);
        main().viewport_callback = nullptr;
    }
    TextBufferView& main() const { return *commands.view; }
    double line() const { return main().line_height().first; }
    // The main view arrives where it was asked to, and the minimap follows.
    void settle() {
        // Passing the target for both arguments makes the displayed position catch up at once, as
        // if an animation had ended.
        main().set_viewport_state(main().viewport_target, main().viewport_target);
        minimap->sync_scroll();
    }
    void scroll_main(double y) {
        // Target and displayed position are set together, so there is no pending move and the
        // minimap can be synced immediately.
        main().set_viewport_state({0, y}, {0, y});
        minimap->sync_scroll();
    }
    double offset() const { return minimap->minimap_view().viewport_displayed.y; }
    // The text row at the main view's vertical middle.
    int64_t middle_row() const {
        // Uses the target, not the displayed position, so a test can check a click without
        // settling first. Half the viewport height, 100, is added to reach the middle.
        return static_cast<int64_t>((main().viewport_target.y + main().viewport_size.y / 2) / line());
    }
    void press(double y) {
        // The x of 550 is the middle of the minimap's 500 to 600. The event goes straight to the
        // minimap, without a hit test by the window.
        input_event const e = button_event(550, y, 1, 1);
        minimap->on_input(e);
    }

    // Declared first and so destroyed last: the minimap was built on this view.
    command_testing::command_rig commands;
    SP<control> parent{new control};
    SP<tandril_minimap_control> minimap;
    drag_keeping_window window;
    std::vector<std::tuple<bool, double, double>> moves;
};

TEST(minimap, the_preferred_width_follows_the_ten_round_rule) {
    // The width is found by repetition, because a wider minimap leaves less room for the text it
    // has to show. With width 1000, gutter 0 and divisor 9 the rounds give 111, 98, 100 and then
    // stay at 100. The cap of 150 times the scale is applied only after the rounds.
    char const* const rule = R"(
import sys
for line in sys.stdin:
    width, gutter, s, scale = (float(v) for v in line.split())
    d = 0
    for _ in range(10):
        d = max((width - gutter - d) // s, 0)
    print(int(min(d, 150 * scale)))
)";
    std::string cases, widths;
    for (double scale : {1.0, 2.0}) {
        // The scale is global to the process. Each rig is built after it is set, and the old value
        // is put back so that later tests are not affected.
        double const previous = set_ui_scale(scale);
        for (double width = 400; width <= 3000; width += 200) {
            minimap_rig rig(10);
            rig.parent->set_frame({0, 0, width, 300});
            double const d = rig.minimap->size_constraints(0, 0).preferred.x;
            EXPECT_LE(d, 150 * scale);
            // Gutter and divisor are read from the rig, so the script works from the control's own
            // measurements and only the rule is compared.
            cases += std::to_string(width) + " " + std::to_string(rig.main().gutter_width()) + " " +
                     std::to_string(rig.minimap->scale_divisor()) + " " + std::to_string(scale) + "\n";
            widths += std::to_string(static_cast<int>(d)) + "\n";
        }
        set_ui_scale(previous);
    }
    // All 28 cases, 14 widths at each of two scales, go through a single Python run, so the
    // results are compared as one text with a line for each case.
    EXPECT_EQ(widths, test_support::run_python(rule, cases));
}

TEST(minimap, the_miniature_scrolls_in_proportion_only_when_it_overflows) {
    // Rows are two pixels high: 10 lines fit in any minimap, 100 in one 300
    // high, 1000 overflow it.
    minimap_rig short_text(5);
    short_text.scroll_main(40);
    EXPECT_EQ(short_text.offset(), 0);
    minimap_rig fitting(100);
    // Fifty lines down is a real scroll of the main view, yet the 100 rows take about 200 of the
    // 300 pixels, so the miniature has nowhere to go.
    fitting.scroll_main(50 * fitting.line());
    EXPECT_EQ(fitting.offset(), 0);
    minimap_rig long_text(1000);
    // The farthest scroll position that still fills the viewport: the height of the text less the
    // 200 visible pixels.
    double const range = long_text.main().layout_extents().y - 200;
    // Layout height divided by the divisor is the height drawn. A thousand rows give about 2000
    // pixels, so about 1700 do not fit, and at r = 0.25 the miniature should stand near 425.
    double const overflow =
        long_text.minimap->minimap_view().layout_extents().y / long_text.minimap->scale_divisor() - 300;
    ASSERT_GT(overflow, 0);
    for (double r : {0.0, 0.25, 0.5, 1.0}) {
        long_text.scroll_main(r * range);
        // The offset is rounded down to a whole pixel, so the comparison can be exact.
        EXPECT_EQ(long_text.offset(), std::floor(r * overflow)) << r;
    }
    // A position past the end keeps the miniature at its end.
    long_text.scroll_main(range * 3);
    EXPECT_EQ(long_text.offset(), std::floor(overflow));
    // The divisor is half the row height, whatever the font, which is what makes each row of the
    // miniature two pixels high.
    EXPECT_EQ(long_text.minimap->scale_divisor(), long_text.line() / 2);
}

TEST(minimap, a_click_outside_the_box_centres_the_clicked_text) {
    minimap_rig rig(1000);
    // With the view at the top, the box covers only the first rows, so y 250 is well outside it.
    rig.press(250);
    // Two pixels a row.
    EXPECT_NEAR(static_cast<double>(rig.middle_row()), 125, 1);
    // Such a click is finished at once: no drag is held, and the move it asks for is animated.
    EXPECT_TRUE(rig.window.held.empty());
    ASSERT_FALSE(rig.moves.empty());
    EXPECT_TRUE(std::get<0>(rig.moves.back()));
}

TEST(minimap, without_scrolling_to_the_clicked_text_the_box_jumps_under_the_pointer_and_drags) {
    minimap_rig rig(1000);
    rig.main().get_settings()->set("minimap_scroll_to_clicked_text", value::make_bool(false));
    // Settings are announced explicitly after a change, so that whatever listens for them takes
    // the new value before the press.
    rig.main().get_settings()->notify_changed();
    rig.press(250);
    // Here the press does start a drag, although it landed outside the box.
    ASSERT_EQ(rig.window.held.size(), 1u);
    // The box is measured from where the view has arrived, and the rig's callback moves nothing,
    // so the view has to settle before each measurement.
    rig.settle();
    rect box = rig.minimap->viewport_box();
    // The tolerance allows for positions being rounded down to whole pixels on the way from
    // pointer to view and back to the box.
    EXPECT_NEAR((box.y0 + box.y1) / 2, 250, 1.5);
    // Dragging moves the box with the pointer, the view in proportion.
    EXPECT_EQ(rig.window.send_to_drag(move_event(550, 200)), drag_used);
    rig.settle();
    box = rig.minimap->viewport_box();
    EXPECT_NEAR((box.y0 + box.y1) / 2, 200, 1.5);
    EXPECT_FALSE(std::get<0>(rig.moves.back()));
    // Escape puts the view back where the drag began, animated.
    EXPECT_EQ(rig.window.send_to_drag(key_event(key_codes::escape, true)), drag_finished);
    // The view returns to 0, where it stood before the press, and not to the place the jump had
    // taken it to.
    EXPECT_EQ(rig.main().viewport_target.y, 0);
    EXPECT_TRUE(std::get<0>(rig.moves.back()));
}

TEST(minimap, dragging_the_box_moves_the_view_in_proportion) {
    minimap_rig rig(1000);
    rig.scroll_main(0);
    rect const box = rig.minimap->viewport_box();
    // Pressing the middle of the box takes hold of it without a jump, so the later distances count
    // from a view position of 0.
    rig.press((box.y0 + box.y1) / 2);
    ASSERT_EQ(rig.window.held.size(), 1u);
    double const fill = rig.minimap->minimap_view().layout_extents().y / rig.minimap->scale_divisor();
    // How far the box can travel: the drawn height, or the 300 of the minimap if that is smaller,
    // less the box's own height. Moving that far corresponds to scrolling by largest.
    double const range = std::min(fill, 300.0) - (box.y1 - box.y0);
    double const largest = rig.main().layout_extents().y - 200;
    // Each distance is measured from the press, not from the previous move. The range is below
    // 300, so a distance of 500 gives a target beyond largest, and the formula expects it without
    // a clamp.
    for (double dy : {30.0, 120.0, 500.0}) {
        rig.window.send_to_drag(move_event(550, (box.y0 + box.y1) / 2 + dy));
        EXPECT_EQ(rig.main().viewport_target.y, std::floor(largest * dy / range)) << dy;
    }
    // Letting go of the button ends the drag.
    EXPECT_EQ(rig.window.send_to_drag(button_event(550, 0, 1, 0)), drag_finished);
}

TEST(minimap, a_viewport_opacity_of_zero_hides_the_box) {
    // The editor's renderer, which draws the box.
    install_text_token_renderer();
    for (float opacity : {1.0f, 0.0f}) {
        minimap_rig rig(50);
        rig.minimap->set_viewport_opacity(opacity);
        rig.scroll_main(0);
        recording_render_context context;
        rig.minimap->draw(&context, {0, 0, 100, 300});
        // One bordered rectangle is drawn at full opacity. At zero the call is left out
        // altogether, not made with a transparent colour.
        EXPECT_EQ(context.lines_starting("bordered").size(), opacity > 0 ? 1u : 0u) << opacity;
    }
    // The renderer maker is shared by the whole process, so it is cleared again for the tests that
    // follow.
    set_token_renderer_maker(nullptr);
}

// The minimap sits at x 500 of its parent, whose window records the
// invalidations in window coordinates.
TEST(minimap, a_sync_redraws_the_whole_miniature_only_when_it_moved_and_else_only_where_the_box_moved) {
    struct case_ {
        char const* name;
        int lines;
        double from, to;
        bool whole;
    };
    // 50 rows fill 100 of the minimap's 300 pixels; 400 rows overflow it.
    case_ const cases[] = {
        {"nothing moved", 50, 40, 40, false},
        {"the box moved over a miniature that fits", 50, 40, 120, false},
        {"the miniature scrolled", 400, 400, 1600, true},
    };
    for (case_ const& c : cases) {
        minimap_rig rig(c.lines);
        rig.scroll_main(c.from);
        rect const before = rig.minimap->viewport_box();
        // Dropped here so that only what the second scroll invalidates is looked at, not the setup
        // or the first scroll.
        rig.window.invalidations.clear();
        rig.scroll_main(c.to);
        rect const after = rig.minimap->viewport_box();
        std::vector<rect> const& seen = rig.window.invalidations;
        if (c.whole) {
            ASSERT_EQ(seen.size(), 1u) << c.name;
            // The full frame of the minimap, shifted by its x of 500 into window coordinates.
            EXPECT_EQ(seen[0], (rect{500, 0, 600, 300})) << c.name;
            continue;
        }
        if (c.from == c.to) {
            EXPECT_TRUE(seen.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(seen.empty()) << c.name;
        // Both boxes' edges, and not the rows far from them.
        rect const all = std::accumulate(seen.begin(), seen.end(), seen[0], unite);
        EXPECT_LE(all.y0, std::min(before.y0, after.y0)) << c.name;
        EXPECT_GE(all.y1, std::max(before.y1, after.y1)) << c.name;
        // The union has to cover the old and the new box, yet stay shorter than the minimap;
        // otherwise it would be a full redraw under another name.
        EXPECT_LT(all.y1 - all.y0, 300) << c.name;
        EXPECT_EQ(all.x0, 500) << c.name;
    }
}

// The miniature drawn once, then the box moved and only what the minimap
// invalidated drawn again, against the miniature drawn whole where the box
// now is: the pixels must be the same. A box moved straight by a little
// redraws less than both boxes' union; any other move may redraw it all.
TEST(minimap, a_moved_box_redraws_only_what_changed_and_the_pixels_equal_a_whole_draw) {
    install_text_token_renderer();
    struct case_ {
        char const* name;
        vec2 from, to;
        bool border;
        bool less_than_union;
    };
    // The fractional x positions put the box's edges between pixels, where a redraw that is
    // slightly too narrow would leave a wrong column. The last two cases may redraw everything, so
    // only their pixels are checked.
    case_ const cases[] = {
        {"sideways by a character", {0, 40}, {7.7, 40}, false, true},
        {"sideways on, with a border", {30.4, 40}, {38.1, 40}, true, true},
        {"sideways back", {38.1, 40}, {30.4, 40}, true, true},
        {"down by a little", {0, 40}, {0, 57}, true, true},
        {"up by a little", {0, 57}, {0, 40}, false, true},
        {"down by more than the box", {0, 40}, {0, 400}, true, false},
        {"diagonally", {10, 40}, {20, 57}, true, false},
    };
    constexpr int width = 100, height = 300;
    // Draws into a buffer that keeps its earlier contents. The clip leaves the pixels outside the
    // part alone, so a region that should have been invalidated and was not still shows the old
    // box.
    auto draw = [](tandril_minimap_control& minimap, std::vector<uint32_t>& pixels, rect part) {
        int_rect const clip{{static_cast<int>(part.x0), static_cast<int>(part.y0)},
                            {static_cast<int>(part.x1), static_cast<int>(part.y1)}};
        skia_render_context context(nullptr, {pixels.data(), width, height, width}, clip, 0, 1);
        minimap.draw(&context, part);
    };
    for (case_ const& c : cases) {
        minimap_rig rig(50);
        rig.main().get_settings()->set("draw_minimap_border", value::make_bool(c.border));
        rig.main().set_viewport_state(c.from, c.from);
        rig.minimap->sync_scroll();
        std::vector<uint32_t> redrawn(width * height, 0);
        draw(*rig.minimap, redrawn, {0, 0, width, height});
        rect const before = rig.minimap->viewport_box();
        rig.window.invalidations.clear();
        rig.main().set_viewport_state(c.to, c.to);
        rig.minimap->sync_scroll();
        rect const after = rig.minimap->viewport_box();
        ASSERT_FALSE(rig.window.invalidations.empty()) << c.name;
        double area = 0;
        for (rect r : rig.window.invalidations) {
            // From window to minimap coordinates, cut to the minimap: {500, 20, 600, 40} becomes
            // {0, 20, 100, 40}.
            r = intersect({r.x0 - 500, r.y0, r.x1 - 500, r.y1}, rect{0, 0, width, height});
            if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
            // Overlapping rectangles count twice, so the area is the work done and not merely the
            // surface covered.
            area += (r.x1 - r.x0) * (r.y1 - r.y0);
            draw(*rig.minimap, redrawn, r);
        }
        // Starts from the same zeros as the other buffer, so a difference can come only from the
        // partial redraws.
        std::vector<uint32_t> whole(width * height, 0);
        draw(*rig.minimap, whole, {0, 0, width, height});
        int differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != redrawn[i];
        EXPECT_EQ(differing, 0) << c.name;
        // The union is widened to whole pixels before its area is taken, since the redraws cover
        // whole pixels too.
        rect const both = intersect(pixel_round_out(1, unite(before, after)), rect{0, 0, width, height});
        if (c.less_than_union) {
            EXPECT_LT(area, (both.x1 - both.x0) * (both.y1 - both.y0)) << c.name;
        }
    }
    set_token_renderer_maker(nullptr);
}

TEST(minimap, a_dirty_part_draws_the_rows_the_whole_draw_draws_there_and_no_others) {
    install_text_token_renderer();
    minimap_rig rig(50);
    rig.scroll_main(0);
    // A selection over everything draws a box on every row of the text.
    rig.main().edit_selection() = SelectionSet(SelectionRegion(0, rig.main().buffer->size()));
    uint32_t const background = rig.main().style.background_color();
    // Collects the rectangles recorded for a given dirty part. Each "fill" line is read as a
    // colour followed by four edges, so index 2 is the top and index 4 the bottom.
    auto row_boxes = [&](rect dirty) {
        recording_render_context context;
        rig.minimap->draw(&context, dirty);
        std::set<std::vector<double>> boxes;
        for (std::string const& line : context.lines_starting("fill")) {
            std::istringstream fields(line.substr(4));
            std::vector<double> box(5);
            for (double& v : box) fields >> v;
            // Fills in the background colour are not rows of the text, and how far they reach may
            // depend on the dirty part.
            if (box[0] != background) boxes.insert(box);
        }
        return boxes;
    };
    auto const whole = row_boxes({0, 0, 100, 300});
    // Rows 10 to 20 of the miniature, two pixels each.
    auto const part = row_boxes({0, 20, 100, 40});
    ASSERT_FALSE(part.empty());
    // std::includes needs both ranges sorted, which the sets provide. It shows that a partial draw
    // adds no box that the whole draw lacks.
    EXPECT_TRUE(std::includes(whole.begin(), whole.end(), part.begin(), part.end()));
    double const s = rig.minimap->scale_divisor();
    for (std::vector<double> const& box : whole) {
        // In the miniature's layout units: inside the part or well outside.
        bool const inside = box[2] >= 20 * s && box[4] <= 40 * s;
        bool const outside = box[4] < 19 * s || box[2] > 41 * s;
        if (inside || outside) {
            EXPECT_EQ(part.count(box), inside ? 1u : 0u) << box[2];
        }
    }
    set_token_renderer_maker(nullptr);
}

}  // namespace
