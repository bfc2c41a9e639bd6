/*
 * Checks a tab alone and inside a strip: how it sizes and places its label and close button, which
 * input closes it, starts a drag or opens a menu, and how it draws when neighbours lie over it.
 * The layout tests give a bare tab a fixed frame and read back its children's frames; the input
 * tests send events to a strip's tab and read what the fake model, handler and window recorded.
 * The drawing tests set frames and z orders by hand, then look at recorded commands or at real
 * pixels, with the faded edge compared to a numpy computation.
 */
#include "ui/tabs/tab_control.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/interfaces/key_codes.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/pixel_surface.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/ui/tabs/strip_fixture.h"
#include "ui/control/draw_control.h"
#include "ui/theme/interned_names.h"
#include "ui/theme/property.h"

namespace {

// A tab without strip: a 100 by 20 label, margins 10 and 5, a close
// button 16 wide.
SP<tab_control> lone_tab(double width, int trim, bool button_left = false) {
    // Margins, button size, trim and side are all set before the frame, and layout runs at once,
    // so the caller can read the children's frames straight away.
    SP<tab_control> t(new tab_control(nullptr, new sized_control({100, 20})));
    t->set_content_margin({10, 5, 10, 5});
    t->close_button()->set_min_size({16, 16});
    t->set_max_margin_trim(trim);
    if (button_left) t->set_close_button_side_name("left");
    t->set_frame({0, 0, width, 35});
    t->layout_if_needed();
    return t;
}

TEST(tab_control, preferred_width_holds_label_margins_button_and_gap) {
    // Across, 10 + 100 + 6 + 16 + 10 = 142, with a gap of 6 between label and button; down, 5 + 20
    // + 5 = 30.
    EXPECT_EQ(lone_tab(200, 0)->size_constraints(0, 0).preferred, (vec2{142, 30}));
    SP<tab_control> bare(new tab_control(nullptr, new sized_control({100, 20})));
    EXPECT_EQ(bare->size_constraints(0, 0).preferred, (vec2{100, 20})) << "no button width, no gap";
}

TEST(tab_control, layout_trims_margins_and_hides_the_close_button) {
    // At 130 the tab is 142 - 130 = 12 short, so a margin gives up at most 6: a trim of 4 leaves
    // 10 - 4 = 6, a trim of 20 leaves 10 - 6 = 4. In that last case the label keeps its full 100
    // (4 to 104) and the gap stays 6; with a trim of 4 or 0 the gap is down to 1.
    struct {
        char const* name;
        double width;
        int trim;
        bool left;
        double content_x0, content_x1, button_x;
    } const cases[] = {
        {"room enough", 200, 0, false, 10, 168, 174},
        {"a trim of 4 a side", 130, 4, false, 6, 107, 108},
        {"no trim at 0", 130, 0, false, 10, 103, 104},
        {"the trim is at most half the shortfall", 130, 20, false, 4, 104, 110},
        {"34 fits the button", 54, 0, false, 10, 27, 28},
        {"33 does not: the label takes its side", 53, 0, false, 10, 45, 54},
        {"the button on the left", 200, 0, true, 32, 190, 10},
    };
    // The narrow pair sits on the limit: 54 - 20 = 34 holds 17 of label, a gap of 1 and the 16 of
    // the button. At 53 one unit is missing, and the button goes to x 54, past the tab's right
    // edge.
    for (auto const& c : cases) {
        SP<tab_control> t = lone_tab(c.width, c.trim, c.left);
        rect const content = t->content()->frame();
        rect const button = t->close_button()->frame();
        EXPECT_EQ(content.x0, c.content_x0) << c.name;
        EXPECT_EQ(content.x1, c.content_x1) << c.name;
        EXPECT_EQ(button.x0, c.button_x) << c.name;
        // A label 20 high in a tab of 35 would start at 7.5; the expected frame is on whole units,
        // 8 to 28.
        EXPECT_EQ(content.y0, 8) << c.name;
        EXPECT_EQ(content.y1, 28) << c.name;
        EXPECT_EQ(button.y0, 8) << c.name;
    }
}

// "left" is set first because a fresh tab has its button on the right: if the refused "center"
// reset the side instead of leaving it alone, the second check would show it.
TEST(tab_control, close_button_side_takes_left_or_right_only) {
    ensure_theme_class(&tab_control_class);
    SP<tab_control> t = lone_tab(200, 0);
    property const* p = tab_control_class.find_property(intern_name("close_button_side"));
    ASSERT_NE(p, nullptr);
    p->set(as_property_owner(static_cast<control*>(t.get())), value("left"));
    EXPECT_EQ(t->button_side(), tab_control::close_button_side::left);
    p->set(as_property_owner(static_cast<control*>(t.get())), value("center"));
    EXPECT_EQ(t->button_side(), tab_control::close_button_side::left);
    EXPECT_EQ(p->get(as_property_owner(static_cast<control const*>(t.get()))), value("left"));
}

// The tint reaches a layer only once an index names it, and then only that layer; layer 0 stays at
// the neutral white throughout.
TEST(tab_control, the_close_button_takes_the_accent_tint) {
    tab_close_button b;
    b.set_accent_color(packed_color{0xff102030u});
    EXPECT_EQ(b.layer(1).tint().rgba, 0xffffffffu) << "no index: no layer changes";
    b.set_accent_tint_modifier(packed_color{0x80ffffffu});
    b.set_accent_tint_index(1);
    uint32_t const expected = blended_tint(packed_color{0xff102030u}, packed_color{0x80ffffffu});
    EXPECT_EQ(b.layer(1).tint().rgba, expected);
    // Guards the check above: if the modifier left the accent unchanged, a button that ignored the
    // modifier would pass too.
    EXPECT_NE(expected, 0xff102030u);
    EXPECT_EQ(b.layer(0).tint().rgba, 0xffffffffu);
    // Index and modifier stay in force, so a later accent colour alone must blend again.
    b.set_accent_color(packed_color{0xff000000u});
    EXPECT_EQ(b.layer(1).tint().rgba, blended_tint(packed_color{0xff000000u}, packed_color{0x80ffffffu}));
}

// Button 3 is the middle one, and a last argument of 0 makes a release, 1 a press. The model sees
// the release for row 1 and claims it, yet the handler is still asked to close that row.
TEST(tab_control, a_middle_release_closes_even_when_the_model_handled_it) {
    strip_fixture f({100, 100});
    f.model->handles_events = true;
    EXPECT_TRUE(f.tab(1)->on_input(button_event(200, 10, 3, 0)));
    EXPECT_EQ(f.handler.closed, (std::vector<int>{1}));
    EXPECT_EQ(f.model->row_events, (std::vector<int>{1}));
    EXPECT_TRUE(f.tab(1)->on_input(button_event(200, 10, 3, 1)));
    EXPECT_EQ(f.handler.closed.size(), 1u) << "a press does not close";
}

TEST(tab_control, a_press_becomes_a_drag_beyond_five_units) {
    strip_fixture f({100, 100});
    EXPECT_TRUE(f.tab(1)->on_input(button_event(200, 10, 1, 1)));
    ASSERT_EQ(f.w.held.size(), 1u);
    // From (200, 10) to (203, 14) is 3 across and 4 down, exactly 5, which is still a press.
    // Another 0.01 down passes the limit, and the pending press finishes as it hands over to the
    // strip.
    EXPECT_EQ(f.w.send_to_drag(move_event(203, 14)), drag_used);
    EXPECT_TRUE(f.strip->drags.empty());
    EXPECT_EQ(f.w.send_to_drag(move_event(203, 14.01)), drag_finished);
    ASSERT_EQ(f.strip->drags.size(), 1u);
    // The strip gets the row, the x of the press rather than the 203 reached since, and how far
    // into the tab the press fell: 200 - 163 = 37.
    EXPECT_EQ(f.strip->drags[0], (std::vector<double>{1, 200, 200 - 163}));

    // Escape ends a pending press without a drag. Releasing another button leaves it pending, and
    // only the release of button 1 ends it, so the strip's list stays at one entry.
    EXPECT_TRUE(f.tab(0)->on_input(button_event(20, 10, 1, 2)));
    EXPECT_EQ(f.w.send_to_drag(key_event(key_codes::escape, true)), drag_finished);
    EXPECT_TRUE(f.tab(0)->on_input(button_event(20, 10, 1, 1)));
    EXPECT_EQ(f.w.send_to_drag(button_event(20, 10, 3, 0)), drag_unused);
    EXPECT_EQ(f.w.send_to_drag(button_event(20, 10, 1, 0)), drag_finished);
    EXPECT_EQ(f.strip->drags.size(), 1u);

    f.tab(0)->on_input(button_event(20, 10, 1, 1, key_modifier::ctrl));
    EXPECT_TRUE(f.w.held.empty()) << "a chord press starts no drag";
}

TEST(tab_control, the_context_menu_command_reads_the_event_position) {
    strip_fixture f({100, 100});
    command* c = f.tab(1)->find_command("context_menu");
    ASSERT_NE(c, nullptr);
    value args;
    value& event = args.set_object()["event"];
    event.set_object()["x"] = value::make_int(30);
    event.as_object()["y"] = value::make_int(7);
    c->run(args);
    // Without an event the command still opens the menu for its own row, at 0, 0.
    c->run(value());
    EXPECT_EQ(f.handler.menus, (std::vector<std::vector<double>>{{1, 30, 7}, {1, 0, 0}}));
}

// Two tabs of 100 at 0 and 40 that draw a plain colour; the strip's
// overlap is 17, so 43 of a covered tab lies beyond it.
struct overlapping_tabs : strip_fixture {
    overlapping_tabs() : strip_fixture({100, 100}) {
        for (int i = 0; i < 2; ++i) {
            // Opaque layers in two different flat colours let the fade test recognise the drawn
            // tab from a single pixel.
            tab(i)->writable_layer<0>().set_opacity(1);
            tab(i)->writable_layer<0>().set_tint(packed_color{i == 0 ? 0xff3060c0u : 0xff20a050u});
        }
        tab(0)->set_frame({0, 0, 100, 35});
        tab(1)->set_frame({40, 0, 140, 35});
    }
};

// The result's x is what is covered from the left, its y from the right. The tab with the lower z
// order lies on top: tab 1 is covered at 1 and covers tab 0 at -1. The overlap from 40 to 100 is
// 60, less the normal 17 gives 43.
TEST(tab_control, covered_extents_beyond_the_overlap) {
    overlapping_tabs f;
    f.tab(0)->set_z_order(0);
    f.tab(1)->set_z_order(1);
    EXPECT_EQ(f.strip->covered_extents(f.tab(1)), (vec2{43, 0}));
    EXPECT_EQ(f.strip->covered_extents(f.tab(0)), (vec2{0, 0}));
    f.tab(1)->set_z_order(-1);
    EXPECT_EQ(f.strip->covered_extents(f.tab(0)), (vec2{0, 43}));
    // From 83 to 100 is just 17, so nothing remains beyond the overlap.
    f.tab(1)->set_frame({83, 0, 183, 35});
    EXPECT_EQ(f.strip->covered_extents(f.tab(0)), (vec2{0, 0})) << "the normal overlap";
}

TEST(tab_control, a_tab_covered_on_both_sides_draws_nothing) {
    strip_fixture f({100, 100, 100});
    for (int i = 0; i < 3; ++i) f.tab(i)->writable_layer<0>().set_opacity(1);
    f.tab(0)->set_frame({0, 0, 200, 35});
    f.tab(2)->set_z_order(-5);
    f.tab(2)->set_frame({300, 0, 480, 35});
    // Both sides must really be covered, or the empty drawing below would prove nothing about this
    // case.
    ASSERT_GT(f.strip->covered_extents(f.tab(1)).x, 0);
    ASSERT_GT(f.strip->covered_extents(f.tab(1)).y, 0);
    recording_render_context hidden;
    draw_control(&hidden, f.tab(1), f.tab(1)->bounds());
    EXPECT_TRUE(hidden.lines_starting("fill").empty());
    EXPECT_EQ(hidden.lines_starting("clip").at(0), "clip 0 0 0 0");
    // The uncovered tab 2 does fill, which shows that the missing fills above come from the cover
    // and not from the layers or the recorder.
    recording_render_context plain;
    draw_control(&plain, f.tab(2), f.tab(2)->bounds());
    EXPECT_FALSE(plain.lines_starting("fill").empty());
}

// The numpy reference of the fade: the saved pixels premultiplied by the
// ramp and laid over what the tab drew. Input: side (left or right), the
// strip's first device column, its width n, the rows, then per pixel the
// saved and the drawn word; output one word per pixel.
constexpr char const* fade_reference = R"(
import sys
import numpy as np
lines = sys.stdin.read().split("\n")
side, first, n, rows = lines[0].split()
first, n, rows = int(first), int(n), int(rows)
saved = np.array([int(v) for v in lines[1].split()], dtype=np.uint64).reshape(rows, -1)
drawn = np.array([int(v) for v in lines[2].split()], dtype=np.uint64).reshape(rows, -1)
columns = saved.shape[1]
i = np.arange(columns, dtype=np.float64)
s = (i / n) ** 2 * (3 - 2 * (i / n))
k = np.floor(255 * ((1 - s) if side == "left" else s) + 0.5).astype(np.uint64)
k = np.broadcast_to(k, saved.shape)
def channel(word, shift):
    return (word >> np.uint64(shift)) & np.uint64(255)
def times(x, a):
    return (x * a * np.uint64(257) + np.uint64(257)) >> np.uint64(16)
out = np.zeros(saved.shape, dtype=np.uint64)
keep = np.uint64(255) - k
for shift in (0, 8, 16, 24):
    src = k if shift == 24 else times(channel(saved, shift), k)
    value = np.minimum(src + times(channel(drawn, shift), keep), np.uint64(255))
    out |= value << np.uint64(shift)
print(" ".join(str(int(v)) for v in out.flatten()))
)";

// The ramp is a smoothstep over the strip. Halfway, at column 3 of 6, s is 0.5 and k is
// floor(127.5 + 0.5) = 128, so saved and drawn pixels count about equally; at column 0 on the left
// k is 255 and the saved pixel remains whole.
TEST(tab_control, the_faded_strip_matches_the_numpy_reference) {
    if (test_support::run_command({"python3", "-c", "import numpy"}).exit_status != 0) {
        GTEST_SKIP() << "python3-numpy is missing";
    }
    // Left: tab 1 covered by tab 0 over [37, 43] of its own columns, drawn
    // from 38 on. Right: tab 0 covered by tab 1 over [57, 63], drawn up to 62.
    struct side_case {
        char const* side;
        int drawn_tab;
        int z_of_tab_1;
        // Tab 1 starts at 40, so its own column 37 is device column 77; tab 0 starts at 0 and
        // keeps 57.
        int first_column;  // device, the tab's origin added
        int first_drawn, end_drawn;
    } const cases[] = {{"left", 1, 1, 77, 78, 140}, {"right", 0, -1, 57, 0, 63}};
    for (auto const& c : cases) {
        overlapping_tabs f;
        f.tab(1)->set_z_order(c.z_of_tab_1);
        tab_control* t = f.tab(c.drawn_tab);
        pixel_surface surface(200, 40);
        px_render_context* context = surface.context();
        for (int x = 0; x < 200; ++x) {
            // Green and blue change from column to column, so a strip placed one column off shows
            // up. Alpha is full because the reference uses the ramp value itself as the saved
            // pixel's alpha.
            uint32_t const colour = 0xff000000u | static_cast<uint32_t>(x * 5 % 256) << 8 | (255 - x % 256);
            context->fill_rect(rect_style(colour), {double(x), 0, double(x + 1), 40});
        }
        int const n = 6, rows = 7;  // 0.2 x 35 rounded up
        // Read before the tab is drawn, since the drawing replaces these pixels and the reference
        // needs them as its saved input.
        std::vector<uint32_t> before;
        for (int y = 0; y < rows; ++y)
            for (int x = c.first_column; x < c.first_column + n; ++x) before.push_back(surface.at(x, y));
        uint32_t const under_tab = surface.at(120, 30);
        context->save(false);
        // The control draws in its own coordinates; this moves them to the device columns the
        // table is written in. Only the covered tab is drawn, so the backdrop shows through the
        // fade.
        context->translate(t->frame().x0, 0);
        draw_control(context, t, t->bounds());
        context->restore();
        // Row 30 lies below the faded rows, and the strip's last column is drawn in both cases (82
        // and 62), so this is the tab's unfaded colour.
        uint32_t const tab_colour = surface.at(c.first_column + n - 1, 30);
        ASSERT_NE(tab_colour, under_tab) << c.side;

        std::ostringstream input;
        input << c.side << ' ' << c.first_column << ' ' << n << ' ' << rows << '\n';
        for (uint32_t p : before) input << p << ' ';
        input << '\n';
        for (int y = 0; y < rows; ++y)
            for (int x = c.first_column; x < c.first_column + n; ++x) {
                bool const drawn = x >= c.first_drawn && x < c.end_drawn;
                // Columns the clip leaves out keep the backdrop, as column 77 does on the left.
                input << (drawn ? tab_colour : before[static_cast<std::size_t>(y * n + x - c.first_column)]) << ' ';
            }
        input << '\n';
        std::istringstream expected(test_support::run_python(fade_reference, input.str()));
        for (int y = 0; y < rows; ++y)
            for (int x = c.first_column; x < c.first_column + n; ++x) {
                uint64_t want = 0;
                ASSERT_TRUE(expected >> want) << c.side;
                EXPECT_EQ(surface.at(x, y), want) << c.side << " at " << x << ", " << y;
            }
        // Below the strip's rows the tab is only clipped.
        EXPECT_EQ(surface.at(c.first_column + n - 1, rows), tab_colour) << c.side;
        // The column just across the clip edge, 77 on the left and 63 on the right.
        int const outside = c.first_drawn > 0 ? c.first_drawn - 1 : c.end_drawn;
        EXPECT_NE(surface.at(outside, rows + 5), tab_colour) << c.side;
    }
}

}  // namespace
