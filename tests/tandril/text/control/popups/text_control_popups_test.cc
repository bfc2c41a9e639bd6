// The text control's one popup at a text point: where it opens in the
// window, and the flags that hide it (focus loss, a moved caret, pointer
// motion, the pointer moving away, presses and wheel turns, typing), the
// 575 ms after the pointer leaves it on a stepped clock, and placements
// that fail.

#include "tandril/text/control/popups/text_control_popups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/main_thread_queue.h"
#include "html/popup/text_control_popup_shadow.h"
#include "platform/interfaces/input_event.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/control/popup_placement.h"

namespace {

// Content with a fixed size. It ignores the space it is offered, so the tests can work out a
// popup's rectangle from the size they chose.
class sized_control : public control {
public:
    // In the initializer the inner name is the parameter and the outer one the member, which have
    // the same name.
    explicit sized_control(vec2 size) : size(size) {}
    size_constraints_answer size_constraints(double, double) override { return {{0, 0}, size, size}; }
    vec2 size;
};

// The local pointer to the content ends with this function, so afterwards the content lives only
// through the popup it was added to.
SP<text_control_popup> popup_of(vec2 size) {
    SP<text_control_popup> p(new text_control_popup);
    SP<control> content(new sized_control(size));
    p->add_child(content.get());
    return p;
}

// Kept outside the rig because the queue's clock is a plain function without an object. Each new
// rig sets it back to 1000.
int64_t virtual_now = 0;
int64_t virtual_clock() { return virtual_now; }

// The text control at (50, 40) of a 600 x 400 window, in a fixed font of
// 8 px per character.
struct popup_rig {
    explicit popup_rig(std::u32string const& text) : commands(text) {
        virtual_now = 1000;
        // The clock is replaced before the control exists, so a delay the control starts is
        // measured in virtual time from the beginning.
        px_main_work_queue().set_clock(virtual_clock);
        root->set_frame({0, 0, 600, 400});
        window.attach_root(root.get());
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        root->add_child(control.get());
        // The frame is given by its corners: from (50, 40) to (450, 240), which is the 400 x 200
        // of the viewport below.
        control->set_frame({50, 40, 450, 240});
        control->set_viewport({0, 0, 400, 200});
        control->focus(control.get());
        // The control starts out focused, so that a later loss of focus is a real change.
        control->send_focus_gained();
    }
    // The popup is hidden first, while the control still has its window. Then the window and the
    // root let go of each other, and the queue is emptied so that no delayed item outlives the
    // control. The real clock comes back last, for the tests that follow.
    ~popup_rig() {
        control->hide_popup();
        window.root = nullptr;
        root->set_window(nullptr);
        px_main_work_queue().clear();
        px_main_work_queue().set_clock(time_now_milliseconds);
    }

    // The window point of a text point's line top.
    vec2 at(int64_t point) const {
        return control->layout_to_window_point(commands.view->text_to_layout(point));
    }
    double line_height() const { return commands.view->line_height().first; }
    // The selection is replaced in place and the buffer is told afterwards, so whoever hears of
    // the change already sees the new caret.
    void select(int64_t a, int64_t b) {
        commands.view->edit_selection() = SelectionSet(SelectionRegion(a, b));
        commands.buffer->notify_selection_modified(commands.view.get());
    }
    // Motion and typing go in through on_input, while presses and wheel turns go through
    // pre_handle_input. The two entries are hooked separately, so a helper must keep to its own.
    void move_pointer(vec2 p) {
        input_event event;
        event.kind = input_event_kind::mouse_move;
        event.data.mouse_move.x = p.x;
        event.data.mouse_move.y = p.y;
        control->on_input(event);
    }
    void press() {
        input_event event;
        event.kind = input_event_kind::mouse_button;
        event.data.mouse_button.button = 1;
        event.data.mouse_button.clicks = 1;
        control->pre_handle_input(event);
    }
    void wheel() {
        input_event event;
        event.kind = input_event_kind::scroll;
        control->pre_handle_input(event);
    }
    void type(char32_t c) {
        input_event event;
        event.kind = input_event_kind::character;
        event.data.character.code_point = c;
        control->on_input(event);
    }
    // Moves the clock first and then runs what has become due, so no test really waits.
    void run_due(int64_t now) {
        virtual_now = now;
        run_due_items(&px_main_work_queue());
    }

    // The control is declared last and so is destroyed first, before the window, the root and the
    // view it was made from. The type is written ::control because a member of the same name hides
    // it here.
    command_testing::command_rig commands;
    SP<::control> root{new ::control};
    fake_window window;
    SP<tandril_text_control> control;
};

TEST(text_control_popups, a_popup_opens_below_its_point_s_line_in_the_window_s_root) {
    popup_rig rig(U"alpha beta\ngamma\n");
    auto popup = popup_of({120, 60});
    rig.control->show_popup(popup, 0, 6);
    ASSERT_TRUE(rig.control->popup_visible());
    // The popup hangs in the window's root and not in the text control, so its rectangle is in
    // window coordinates.
    EXPECT_EQ(popup->shadow()->parent(), rig.root.get());
    // "beta" starts six characters into the text area.
    vec2 const point = rig.at(6);
    EXPECT_EQ(point.x, 50 + rig.control->text_left_edge() + 6 * 8);
    // Point 6 is on the first line, whose top is the control's own top at 40. The popup starts one
    // line height below that, rounded down to a whole pixel.
    double const below = 40 + std::floor(rig.line_height());
    EXPECT_EQ(popup->placed_rect(), (rect{point.x, below, point.x + 120, below + 60}));
    EXPECT_EQ(popup->placement(), popup_below_right);

    // A new popup replaces it.
    auto next = popup_of({40, 20});
    // Point 12 is on the second line, just after the "g" of "gamma". The former popup has to be
    // closed and also taken out of its parent, not merely covered.
    rig.control->show_popup(next, 0, 12);
    EXPECT_FALSE(popup->is_open());
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(rig.control->popups().current(), next.get());
    rig.control->hide_popup();
    EXPECT_FALSE(rig.control->popup_visible());
    EXPECT_FALSE(next->is_open());
}

// The rows come in pairs where they can: the same event with the flag that answers it and with one
// that doesn't. Presses hide a popup with flag 4 or flag 8, and a wheel turn one with flag 8,
// without any distance being measured. Typing "x" moves the caret from 6 to 7, so flag 2 hides the
// popup as well.
TEST(text_control_popups, each_flag_hides_the_popup_on_its_own_event_only) {
    struct {
        char const* what;
        uint32_t flags;
        std::function<void(popup_rig&)> act;
        bool hides;
    } const cases[] = {
        {"focus lost, flag 1", popup_hide_on_focus_lost, [](popup_rig& r) { r.control->send_focus_lost(); }, true},
        {"focus lost, no flag", popup_hide_on_typing, [](popup_rig& r) { r.control->send_focus_lost(); }, false},
        {"caret moved, flag 2", popup_hide_on_selection_change, [](popup_rig& r) { r.select(2, 2); }, true},
        {"caret kept, flag 2", popup_hide_on_selection_change, [](popup_rig& r) { r.select(6, 6); }, false},
        {"caret moved, no flag", popup_hide_on_focus_lost, [](popup_rig& r) { r.select(2, 2); }, false},
        {"motion, flag 4", popup_hide_on_any_motion, [](popup_rig& r) { r.move_pointer({60, 45}); }, true},
        {"motion, flag 1", popup_hide_on_focus_lost, [](popup_rig& r) { r.move_pointer({60, 45}); }, false},
        {"press, flag 4", popup_hide_on_any_motion, [](popup_rig& r) { r.press(); }, true},
        {"press, flag 8", popup_hide_on_moving_away, [](popup_rig& r) { r.press(); }, true},
        {"wheel, flag 8", popup_hide_on_moving_away, [](popup_rig& r) { r.wheel(); }, true},
        {"wheel, flag 1", popup_hide_on_focus_lost, [](popup_rig& r) { r.wheel(); }, false},
        {"typing, flag 32", popup_hide_on_typing, [](popup_rig& r) { r.type('x'); }, true},
        {"typing, flag 2 at the caret's new place", popup_hide_on_selection_change, [](popup_rig& r) { r.type('x'); },
         true},
        {"typing, flag 1", popup_hide_on_focus_lost, [](popup_rig& r) { r.type('x'); }, false},
    };
    for (auto const& c : cases) {
        popup_rig rig(U"alpha beta\ngamma\n");
        // The caret is put at 6 before the popup opens, so this move is not one the popup sees. It
        // also makes select(6, 6) a change to the same place and select(2, 2) a real move.
        rig.select(6, 6);
        auto popup = popup_of({120, 60});
        rig.control->show_popup(popup, c.flags, 6);
        ASSERT_TRUE(rig.control->popup_visible()) << c.what;
        c.act(rig);
        EXPECT_EQ(rig.control->popup_visible(), !c.hides) << c.what;
        // The control's answer and the popup's own state must agree, so neither can be left behind
        // by the other.
        EXPECT_EQ(popup->is_open(), !c.hides) << c.what;
    }
}

// The limit is the smallest distance so far plus half an em. The distances 20 and then 5 leave a
// limit of 5 plus half an em. Reaching it exactly keeps the popup, and half a pixel more hides it.
TEST(text_control_popups, moving_away_by_more_than_half_an_em_past_the_closest_distance_hides_it) {
    popup_rig rig(U"alpha beta\ngamma\n");
    auto popup = popup_of({120, 60});
    rig.control->show_popup(popup, popup_hide_on_moving_away, 6);
    rect const r = popup->placed_rect();
    double const half_em = rig.commands.view->style.base_font->em_width() / 2;
    // With a width of zero the steps below could not tell the allowance from no allowance at all.
    ASSERT_GT(half_em, 0);
    double const below = r.y1;
    rig.move_pointer({r.x0 + 10, below + 20});  // the first distance: 20
    rig.move_pointer({r.x0 + 10, below + 5});   // closer: 5
    // If a pointer inside the popup counted as distance 0, the limit would drop to half an em and
    // the next move would already hide it.
    rig.move_pointer({r.x0 + 10, r.y0 + 10});   // inside: nothing counts
    rig.move_pointer({r.x0 + 10, below + 5 + half_em});
    EXPECT_TRUE(popup->is_open()) << "exactly half an em past the closest";
    rig.move_pointer({r.x0 + 10, below + 5 + half_em + 0.5});
    EXPECT_FALSE(popup->is_open());

    // One still loading is not placed, so motion cannot take it away.
    auto loading = popup_of({120, 60});
    // A popup that is not ready is the current one but has no rectangle to measure from, so the
    // two moves below count for nothing. It opens once it is ready.
    loading->set_ready(false);
    rig.control->show_popup(loading, popup_hide_on_moving_away, 6);
    rig.move_pointer({300, 190});
    rig.move_pointer({390, 195});
    EXPECT_EQ(rig.control->popups().current(), loading.get());
    loading->set_ready(true);
    EXPECT_TRUE(loading->is_open());
    EXPECT_EQ(loading->placed_rect().y0, r.y0) << "placed where the first one was";
}

// Leaving at 1000 would hide the popup at 1575, but the return at 1300 calls that off, and it is
// still there at 1900. The second leave at 1900 starts a full new wait: it is visible at 2474 and
// gone at 2475.
TEST(text_control_popups, leaving_a_flag_8_popup_hides_it_575_ms_later_and_coming_back_keeps_it) {
    popup_rig rig(U"alpha beta\ngamma\n");
    auto popup = popup_of({120, 60});
    rig.control->show_popup(popup, popup_hide_on_moving_away, 6);
    popup->on_hover_enter();
    popup->on_hover_leave();
    rig.run_due(1000 + 300);
    popup->on_hover_enter();
    rig.run_due(1000 + 900);
    EXPECT_TRUE(rig.control->popup_visible());
    popup->on_hover_leave();
    rig.run_due(1900 + 574);
    EXPECT_TRUE(rig.control->popup_visible());
    rig.run_due(1900 + 575);
    EXPECT_FALSE(rig.control->popup_visible());

    // Without the flag leaving does nothing.
    auto plain = popup_of({120, 60});
    rig.control->show_popup(plain, popup_hide_on_focus_lost, 6);
    plain->on_hover_enter();
    plain->on_hover_leave();
    // Asks for the pending hide itself, so the clock need not be moved to show that none was
    // started.
    EXPECT_FALSE(plain->hide_pending());
}

TEST(text_control_popups, a_popup_that_cannot_be_placed_is_hidden) {
    popup_rig rig(U"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu\nshort\n");
    // Scrolled right so that the start of the line is out of view.
    rig.commands.view->set_viewport_state({200, 0}, {200, 0});
    auto popup = popup_of({50, 20});
    rig.control->show_popup(popup, 0, 2);
    EXPECT_FALSE(rig.control->popup_visible());
    // A failed placement also drops the popup as the current one, so it can't appear later by
    // itself. The same popup can be shown again, as the next call does.
    EXPECT_EQ(rig.control->popups().current(), nullptr);
    rig.control->show_popup(popup, 0, 40);
    EXPECT_TRUE(rig.control->popup_visible()) << "a point in view";

    // Out of its window nothing shows.
    rig.commands.view->set_viewport_state({0, 0}, {0, 0});
    // The control stays alive but no longer has a window whose root could take the popup.
    rig.root->remove_child(rig.control.get());
    rig.control->show_popup(popup_of({50, 20}), 0, 2);
    EXPECT_FALSE(rig.control->popup_visible());
}

// The same query is asked before, during and after, so the answer must come from the popup's
// present state. The popup is closed here by the "hide_popup" command and not by a direct call.
TEST(text_control_popups, the_popup_visible_context_follows_the_popup) {
    popup_rig rig(U"alpha beta\n");
    context_query query;
    query.key = "popup_visible";
    query.op = 0;  // equal
    query.operand = value::make_bool(true);
    EXPECT_FALSE(rig.control->query_context(query));
    rig.control->show_popup(popup_of({50, 20}), 0, 0);
    EXPECT_TRUE(rig.control->query_context(query));
    rig.control->run_command("hide_popup", value(), nullptr);
    EXPECT_FALSE(rig.control->query_context(query));
}

}  // namespace
