// The text control's carets: when they exist, where they stand, how they
// are reused, and how seldom the blink timer wakes on a stepped clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/main_thread_queue.h"
#include "tandril/text/control/carets/caret_shape.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/settable_clock.h"
#include "tests/tandril/text/token/source/buffer_io_helpers.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/control/ui_clock.h"

namespace {

// A free function can capture nothing, so the clock it reads has to live outside the rig. The
// rig's constructor sets it to 50 again, which keeps one test's steps out of the next.
settable_clock test_clock;
double test_clock_now() { return test_clock.now(); }

// A control in a fake window, focused and on the stepped clock, which is the state in which carets
// exist. A test changes settings or selection, calls update() and then looks at the control's
// caret entries.
struct caret_rig {
    explicit caret_rig(std::u32string const& text) : commands(text) {
        // The stepped clock goes in before the control is made, so times the control takes while
        // it is built and focused already start from 50.
        set_ui_clock(test_clock_now);
        test_clock.set(50);
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        window.attach_root(control.get());
        control->focus(control.get());
        control->send_focus_gained();
    }
    // Members are destroyed in reverse order, so the window would go before the control. Both
    // links are cut first so that neither side keeps a pointer to the other, and the UI clock is
    // taken off the test's function.
    ~caret_rig() {
        window.root = nullptr;
        control->set_window(nullptr);
        set_ui_clock(nullptr);
    }

    // Setting the value and announcing it are two steps; the notification is what tells listeners
    // to read the settings again.
    void set(char const* key, value v) {
        commands.view->get_settings()->set(key, std::move(v));
        commands.view->get_settings()->notify_changed();
    }
    // The selection is written straight into the view instead of through a command, so the
    // buffer's notification is sent by hand.
    void select(std::vector<SelectionRegion> const& regions) {
        SelectionSet set;
        for (SelectionRegion r : regions) set.add(r);
        commands.view->edit_selection() = set;
        commands.buffer->notify_selection_modified(commands.view.get());
    }
    // Brings the carets up to date and returns how many there are, so that an expectation can do
    // both in one line.
    size_t update() {
        control->update_carets();
        return control->caret_entries().size();
    }

    // Declared first because the control is built on this rig's view, and so also destroyed last,
    // after the control and the window.
    command_testing::command_rig commands;
    SP<tandril_text_control> control;
    fake_window window;
};

TEST(text_control_carets, one_caret_per_region_only_in_the_focused_control_of_the_active_window) {
    caret_rig rig(U"one\ntwo\nthree\n");
    // The middle region is not empty: a region with selected text gets a caret just as an empty
    // one does.
    rig.select({{1, 1}, {5, 6}, {9, 9}});
    EXPECT_EQ(rig.update(), 3u);
    // The control keeps its focus here; the inactive window alone takes the carets away, and they
    // return when it is active again.
    rig.window.active = false;
    EXPECT_EQ(rig.update(), 0u);
    rig.window.active = true;
    EXPECT_EQ(rig.update(), 3u);
    // Now the focus and the window go as well. The caret controls must leave the tree with their
    // entries, so the control ends up without children.
    rig.control->send_focus_lost();
    rig.window.root->focus(nullptr);
    rig.control->set_window(nullptr);
    EXPECT_EQ(rig.update(), 0u);
    EXPECT_EQ(rig.control->first_child(), nullptr);
}

TEST(text_control_carets, no_carets_while_the_buffer_loads) {
    caret_rig rig(U"text");
    EXPECT_EQ(rig.update(), 1u);
    // The held source keeps the load unfinished, so the buffer is still loading when the carets
    // are updated.
    rig.commands.buffer->load(std::make_unique<buffer_io_testing::held_source>("/nowhere/doc.txt"));
    ASSERT_TRUE(rig.commands.buffer->is_loading());
    EXPECT_EQ(rig.update(), 0u);
}

TEST(text_control_carets, an_update_that_moves_nothing_keeps_its_controls) {
    caret_rig rig(U"abc\ndef\n");
    rig.select({{0, 0}, {4, 4}});
    rig.update();
    // The raw pointers serve to compare identity: the same address after an update means the caret
    // control was reused.
    caret_control* const first = rig.control->caret_entries()[0].caret.get();
    caret_control* const second = rig.control->caret_entries()[1].caret.get();
    rig.update();
    EXPECT_EQ(rig.control->caret_entries()[0].caret.get(), first);
    EXPECT_EQ(rig.control->caret_entries()[1].caret.get(), second);
    // Dropping the first region hands its index on to the second.
    rig.select({{5, 5}});
    rig.update();
    ASSERT_EQ(rig.control->caret_entries().size(), 1u);
    // The remaining region was second before, at index 1, yet it now shows through the control of
    // index 0. Controls belong to an index and not to a region.
    EXPECT_EQ(rig.control->caret_entries()[0].caret.get(), first);
    int children = 0;
    // Counting the children shows that the surplus caret control was taken out of the tree and not
    // just out of the entries.
    for (control* c = rig.control->first_child(); c; c = c->next_sibling()) ++children;
    EXPECT_EQ(children, 1);
}

// In {1, 4} the caret end is 4, but the block covers the character before it, at 3. In the
// reversed {4, 1} the caret end is 1 and the block covers the character right there.
TEST(text_control_carets, a_block_caret_stands_on_the_last_selected_character) {
    caret_rig rig(U"abcdef");
    rig.set("block_caret", value::make_bool(true));
    rig.select({{1, 4}});
    rig.update();
    auto const& forward = rig.control->caret_entries()[0];
    EXPECT_EQ(forward.position.x, rig.commands.view->text_to_layout(3).x);
    EXPECT_EQ(forward.caret->kind, caret_bottom_line);
    rig.select({{4, 1}});
    rig.update();
    EXPECT_EQ(rig.control->caret_entries()[0].position.x, rig.commands.view->text_to_layout(1).x);
    // At the end of the text there is no character to measure, yet the block still has a width of
    // 8.
    rig.select({{6, 6}});
    rig.update();
    EXPECT_EQ(rig.control->caret_entries()[0].caret->kind, caret_hidden);
    EXPECT_EQ(rig.control->caret_entries()[0].char_width, 8.0f);
}

TEST(text_control_carets, caret_shapes_follow_the_block_and_overwrite_flags) {
    struct row {
        bool block, overwrite, empty;
        int32_t kind;
        bool underline;
        double top, bottom, width;
    };
    // Line top 10, height 16, a character 7 wide, extras top 1, bottom 2,
    // width 1, paddings 3 and 4, a selection border of 2.
    row const rows[] = {
        {false, false, true, caret_bar, false, 9, 28, 2},
        {true, true, false, caret_bar, false, 9, 28, 2},
        {false, true, true, caret_top_line, false, 25, 27, 8},
        {true, false, true, caret_hidden, false, 7, 30, 8},
        {true, false, false, caret_bottom_line, true, 7, 30, 8},
    };
    // With these numbers a bar runs from 10 - 1 = 9 to 10 + 16 + 2 = 28, using the extras. A block
    // runs from 10 - 3 = 7 to 10 + 16 + 4 = 30, using the paddings, and is 7 + 1 = 8 wide. When
    // block and overwrite are both set they cancel out and give the bar again.
    for (row const& r : rows) {
        caret_metrics m;
        m.block = r.block;
        m.overwrite = r.overwrite;
        m.empty = r.empty;
        m.y = 10;
        m.line_height = 16;
        m.char_width = 7;
        m.extra_top = 1;
        m.extra_bottom = 2;
        m.extra_width = 1;
        m.padding_top = 3;
        m.padding_bottom = 4;
        m.selection_border = 2;
        caret_shape const s = shape_caret(m);
        // Three digits for block, overwrite and empty, so "101" in a failure names the row with
        // block and empty set.
        std::string const label = std::to_string(r.block) + std::to_string(r.overwrite) + std::to_string(r.empty);
        EXPECT_EQ(s.kind, r.kind) << label;
        EXPECT_EQ(s.underline_colour, r.underline) << label;
        EXPECT_EQ(s.top, r.top) << label;
        EXPECT_EQ(s.bottom, r.bottom) << label;
        EXPECT_EQ(s.width, r.width) << label;
    }
}

TEST(text_control_carets, a_hovering_drag_shows_one_drop_caret_except_over_the_selection) {
    caret_rig rig(U"abcdefghij\nklmnopqrst\n");
    rig.select({{0, 0}, {2, 5}});
    double const left = rig.control->text_left_edge();
    // The point is given in the control's coordinates, with the text's left edge included. Taking
    // the edge off leaves x = 65, the value handed to layout_to_text below.
    vec2 const over_text{left + 8 * 8 + 1, 20};
    rig.control->set_drop_caret(&over_text);
    // During the drag the drop caret takes the place of both selection carets, so there is one
    // entry and not three.
    ASSERT_EQ(rig.update(), 1u);
    auto const& drop = rig.control->caret_entries()[0];
    EXPECT_EQ(drop.index, 0);
    EXPECT_EQ(drop.position.x, rig.commands.view->text_to_layout(rig.commands.view->layout_to_text({65, 20})).x);
    // x = 28 from the text's edge falls within the fourth character of the first line, inside the
    // selection {2, 5}. Neither a drop caret nor the selection's own carets show there.
    vec2 const over_selection{left + 3 * 8 + 4, 4};
    rig.control->set_drop_caret(&over_selection);
    EXPECT_EQ(rig.update(), 0u);
    // A null pointer ends the drag, and the two selection carets come back.
    rig.control->set_drop_caret(nullptr);
    EXPECT_EQ(rig.update(), 2u);
}

// Steps the clock to each armed tick for two seconds; the number of ticks.
int ticks_in_two_seconds(caret_rig& rig) {
    double const start = test_clock.now();
    int ticks = 0;
    // A negative delay means that no timer is armed, which ends the loop early.
    while (rig.control->blink_delay_ms() >= 0) {
        test_clock.set(test_clock.now() + rig.control->blink_delay_ms() / 1000.0);
        // Tested before the tick runs, so a wake-up that falls after the two seconds is not
        // counted.
        if (test_clock.now() - start > 2) break;
        rig.control->blink_tick();
        ++ticks;
    }
    return ticks;
}

TEST(text_control_carets, the_blink_timer_wakes_only_when_the_caret_looks_different) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::string const model = test_support::source_dir() + "/tests/tandril/text/control/carets/caret_blink_model.py";
    for (char const* style : {"smooth", "phase", "blink"}) {
        caret_rig rig(U"text");
        rig.set("caret_style", value(style));
        // The settings must match the model's arguments below: an interval of 0.5, and a start at
        // 50, where the rig sets its clock.
        rig.set("caret_blink_interval", value::make_double(0.5));
        rig.control->send_focus_gained();
        rig.update();
        // Without an armed timer the tick loop would end at once with zero, so the test stops here
        // with a clearer message.
        ASSERT_GE(rig.control->blink_delay_ms(), 0) << style;
        // The model's wake-ups over the same two seconds, each delay
        // truncated to milliseconds as the timer is.
        int const code = std::string(style) == "smooth" ? 1 : std::string(style) == "phase" ? 2 : 3;
        auto const answer = test_support::run_command({"python3", model, "wakeups", std::to_string(code), "50", "0.5", "2"});
        ASSERT_EQ(answer.exit_status, 0);
        int const expected = std::stoi(answer.out);
        int const ticks = ticks_in_two_seconds(rig);
        EXPECT_EQ(ticks, expected) << style;
        // Far fewer than a redraw per frame.
        EXPECT_LT(ticks, 60) << style;
    }
}

TEST(text_control_carets, steady_carets_arm_no_timer) {
    struct row {
        char const* style;
        double interval;
    };
    // Three ways to a steady caret: the solid style, a style name that does not blink and a
    // negative interval under a blinking style. Each must show at full opacity with a delay of -1,
    // the sign of no timer.
    for (row const r : {row{"solid", 0.5}, row{"wide", 0.5}, row{"blink", -1}}) {
        caret_rig rig(U"text");
        rig.set("caret_style", value(r.style));
        rig.set("caret_blink_interval", value::make_double(r.interval));
        rig.update();
        EXPECT_EQ(rig.control->blink_delay_ms(), -1) << r.style;
        EXPECT_EQ(rig.control->caret_entries()[0].caret->opacity(), 255) << r.style;
    }
}

TEST(text_control_carets, the_blink_stops_when_focus_leaves) {
    caret_rig rig(U"text");
    rig.set("caret_style", value("blink"));
    rig.set("caret_blink_interval", value::make_double(0.5));
    rig.update();
    ASSERT_GE(rig.control->blink_delay_ms(), 0);
    rig.window.active = false;
    // No update is made after the window goes inactive. The tick that was already armed has to
    // notice the change itself and arm no further one.
    rig.control->blink_tick();
    EXPECT_EQ(rig.control->blink_delay_ms(), -1);
}

}  // namespace
