// Pointer selections of the text control driven through the drag handlers
// the window receives: characters, words, lines, columns, extending,
// subtracting, clicks inside the selection and keys during a drag, and
// pointer points no text lies under.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/drag/rect_drag_handler.h"
#include "tandril/text/control/drag/text_drag_handler.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/drag/drag_handler.h"

namespace {

// Keeps the handler alive as a native window does.
class holding_window : public fake_window {
public:
    // A new drag replaces the handler held before it.
    void begin_drag(drag_handler* drag) override { held = SP<drag_handler>(drag); }
    SP<drag_handler> held;
};

// Plays pointer gestures against a control in a fake window. A test starts one through the
// control's drag_select calls, the control hands its handler to window.begin_drag(), and move(),
// release() and send() feed events to that handler. The outcome is read back from the view's
// selection.
struct drag_rig {
    explicit drag_rig(std::u32string const& text) : commands(text) {
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        window.attach_root(control.get());
    }
    // The handler goes first, while the control is still in its window. The root is cleared before
    // the control is told that it has no window.
    ~drag_rig() {
        window.held = nullptr;
        window.root = nullptr;
        control->set_window(nullptr);
    }

    // The window point in the middle of the line at the left edge of p.
    vec2 at(int64_t p) const {
        vec2 const layout = commands.view->text_to_layout(p);
        return {layout.x + control->text_left_edge() + 1, layout.y + commands.view->line_height().first / 2};
    }
    // Answers -1 when no drag is held, which lets a gesture go on harmlessly after its handler was
    // dropped.
    int send(input_event const& e) { return window.held ? window.held->handle_event(e) : -1; }
    int move(vec2 p) {
        input_event e{};
        e.kind = mouse_move;
        e.data.mouse_move.x = p.x;
        e.data.mouse_move.y = p.y;
        int const answer = send(e);
        // A tick follows each motion, so a selection read after move() reflects both calls. The
        // returned answer is the motion's alone.
        if (window.held) window.held->tick(0);
        return answer;
    }
    int release(vec2 p, int button = 1) {
        input_event e{};
        e.kind = mouse_button;
        e.data.mouse_button.x = p.x;
        e.data.mouse_button.y = p.y;
        e.data.mouse_button.button = button;
        int const answer = send(e);
        // The handler is dropped only on a finishing answer. After any other answer it stays held
        // and receives the next event.
        if (answer == drag_finished || answer == drag_finished_pass_on) window.held = nullptr;
        return answer;
    }
    void select(std::vector<SelectionRegion> const& regions) {
        SelectionSet set;
        for (SelectionRegion r : regions) set.add(r);
        // Replaces the whole selection, so regions from an earlier step do not linger.
        commands.view->edit_selection() = set;
    }
    std::vector<SelectionRegion> selection() const {
        auto const& s = commands.view->selection();
        return {s.begin(), s.end()};
    }

    command_testing::command_rig commands;
    SP<tandril_text_control> control;
    holding_window window;
};

// Prints both ends of a region unsorted, so the direction shows: a drag from 3 forward to 15 gives
// (3,15), one back to 1 gives (3,1).
std::string text_of(std::vector<SelectionRegion> const& regions) {
    std::string out;
    for (auto const& r : regions) out += "(" + std::to_string(r.a) + "," + std::to_string(r.b) + ")";
    return out;
}

TEST(text_drag_handler, a_drag_selects_from_the_press_to_the_pointer_either_way) {
    drag_rig rig(U"abcdefghij\nklmnopqrst\nuvwxyz\n");
    rig.control->drag_select(1, false, false, false, false, rig.at(3).x, rig.at(3).y);
    ASSERT_TRUE(rig.window.held);
    EXPECT_EQ(text_of(rig.selection()), "(3,3)");
    EXPECT_EQ(rig.move(rig.at(15)), drag_used);
    EXPECT_EQ(text_of(rig.selection()), "(3,15)");
    // Crossing back over the press keeps 3 as the fixed end and turns the region round.
    rig.move(rig.at(1));
    EXPECT_EQ(text_of(rig.selection()), "(3,1)");
    EXPECT_EQ(rig.release(rig.at(1)), drag_finished);
    EXPECT_EQ(text_of(rig.selection()), "(3,1)");
}

TEST(text_drag_handler, words_and_lines_grow_by_whole_units) {
    drag_rig rig(U"one two three\nfour five\n");
    // "two" spans 4 to 7. Moving to 9, inside "three", takes that word in up to its end at 13.
    rig.control->drag_select_words(1, false, false, rig.at(5).x, rig.at(5).y);
    EXPECT_EQ(text_of(rig.selection()), "(4,7)");
    rig.move(rig.at(9));
    EXPECT_EQ(text_of(rig.selection()), "(4,13)");
    rig.release(rig.at(9));
    // The four flags are, in order, additive, subtractive, extending and by line. A line includes
    // its newline, so the first one ends at 14 and the second at 24.
    rig.control->drag_select(1, false, false, false, true, rig.at(5).x, rig.at(5).y);
    EXPECT_EQ(text_of(rig.selection()), "(0,14)");
    rig.move(rig.at(16));
    EXPECT_EQ(text_of(rig.selection()), "(0,24)");
    rig.release(rig.at(16));
    // A press in the gutter selects its line too.
    rig.control->drag_select(1, false, false, false, false, 2, rig.at(16).y);
    EXPECT_EQ(text_of(rig.selection()), "(14,24)");
    rig.release({2, rig.at(16).y});
}

TEST(text_drag_handler, shift_click_moves_the_end_to_the_press) {
    drag_rig rig(U"0123456789012345678901234567890");
    rig.select({{10, 20}});
    rig.control->drag_select(1, false, false, true, false, rig.at(5).x, rig.at(5).y);
    // The press at 5 is nearer to 10 than to 20, so 20 becomes the fixed end. Keeping 10 fixed
    // would have given (10,5).
    EXPECT_EQ(text_of(rig.selection()), "(20,5)");
    rig.release(rig.at(5));
}

TEST(text_drag_handler, a_subtractive_drag_removing_everything_leaves_one_caret) {
    drag_rig rig(U"abcdefghij");
    rig.select({{2, 4}});
    // Sweeping from 1 to 6 covers the whole of 2 to 4. The selection must not end up empty, so a
    // caret stays where the pointer is.
    rig.control->drag_select(1, false, true, false, false, rig.at(1).x, rig.at(1).y);
    rig.move(rig.at(6));
    EXPECT_EQ(text_of(rig.selection()), "(6,6)");
    rig.release(rig.at(6));
}

TEST(text_drag_handler, a_click_inside_the_selection_leaves_a_caret_at_the_press) {
    // A still click and one that wanders three pixels must end alike, with the caret at the press
    // and not at the release.
    for (double moved : {0.0, 3.0}) {
        drag_rig rig(U"abcdefghij");
        rig.select({{2, 8}});
        vec2 const press = rig.at(5);
        rig.control->drag_select(1, false, false, false, false, press.x, press.y);
        ASSERT_TRUE(rig.window.held);
        // The squared distance 9 still counts as a click.
        EXPECT_EQ(rig.move({press.x + moved, press.y}), drag_used);
        EXPECT_EQ(rig.release({press.x + moved, press.y}), drag_finished);
        EXPECT_EQ(text_of(rig.selection()), "(5,5)") << moved;
    }
}

TEST(text_drag_handler, with_drag_text_off_a_press_in_the_selection_selects) {
    drag_rig rig(U"abcdefghij");
    rig.commands.view->get_settings()->set("drag_text", value::make_bool(false));
    rig.commands.view->get_settings()->notify_changed();
    rig.select({{2, 8}});
    rig.control->drag_select(1, false, false, false, false, rig.at(5).x, rig.at(5).y);
    // The old region collapses at the press itself, not on release as it does for a click with
    // drag_text on.
    EXPECT_EQ(text_of(rig.selection()), "(5,5)");
    rig.move(rig.at(7));
    EXPECT_EQ(text_of(rig.selection()), "(5,7)");
    rig.release(rig.at(7));
}

TEST(text_drag_handler, a_letter_ends_the_drag_and_goes_on_but_shift_does_not) {
    drag_rig rig(U"abcdefghij");
    rig.control->drag_select(1, false, false, false, false, rig.at(1).x, rig.at(1).y);
    input_event shift{};
    shift.kind = key;
    shift.data.key.pressed = 1;
    shift.data.key.key = key_codes::shift;
    EXPECT_EQ(rig.send(shift), drag_unused);
    // Copies the pressed flag as well, so the letter is a key press too.
    input_event letter = shift;
    letter.data.key.key = 'a';
    EXPECT_EQ(rig.send(letter), drag_finished_pass_on);
    input_event typed{};
    typed.kind = character;
    typed.data.character.code_point = 'a';
    // send() does not drop a finished handler, so the same one also gets the character event and
    // must pass it on.
    EXPECT_EQ(rig.send(typed), drag_finished_pass_on);
}

TEST(text_drag_handler, a_column_drag_gives_a_region_per_row_in_both_directions) {
    std::u32string const text = U"abcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\n";
    for (bool upwards : {false, true}) {
        drag_rig rig(text);
        // A row is eight letters and a newline, so row r, column c is at 9 * r + c. Row 4, column
        // 5 is 41.
        int64_t const from = upwards ? 4 * 9 + 5 : 1;
        int64_t const to = upwards ? 1 : 4 * 9 + 5;
        rig.control->drag_select_columns(1, false, false, rig.at(from).x, rig.at(from).y);
        rig.move(rig.at(to));
        // Both directions give the same text: rows run from top to bottom and each region from
        // left to right, even when the drag went up from 41 to 1.
        EXPECT_EQ(text_of(rig.selection()), "(1,5)(10,14)(19,23)(28,32)(37,41)") << upwards;
        rig.release(rig.at(to));
    }
    // Inside one column of characters: a caret per row.
    drag_rig rig(text);
    rig.control->drag_select_columns(1, false, false, rig.at(2).x, rig.at(2).y);
    // The pointer ends at 20, which is column 2 again two rows down, so every region has zero
    // width.
    rig.move(rig.at(2 * 9 + 2));
    EXPECT_EQ(text_of(rig.selection()), "(2,2)(11,11)(20,20)");
    rig.release(rig.at(2 * 9 + 2));
}

TEST(text_drag_handler, both_additive_and_subtractive_do_nothing) {
    drag_rig rig(U"abc");
    rig.select({{1, 2}});
    rig.control->drag_select(1, true, true, false, false, rig.at(0).x, rig.at(0).y);
    // The contradictory flags start no drag at all, and the selection stays as it was.
    EXPECT_FALSE(rig.window.held);
    EXPECT_EQ(text_of(rig.selection()), "(1,2)");
}

TEST(text_drag_handler, points_off_the_text_or_after_the_window_went_leave_a_valid_selection_and_no_edit_open) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // Not-a-number, huge and infinite coordinates must each be turned into some position in the
    // text.
    std::vector<vec2> const wild{{nan, nan}, {1e300, -1e300}, {-inf, inf}, {nan, 5}};
    for (int kind = 0; kind < 2; ++kind) {
        drag_rig rig(U"abcdefghij\nklmnopqrst\n");
        if (kind == 0) {
            rig.control->drag_select(1, false, false, false, false, rig.at(3).x, rig.at(3).y);
        } else {
            rig.control->drag_select_columns(1, false, false, rig.at(3).x, rig.at(3).y);
        }
        ASSERT_TRUE(rig.window.held) << kind;
        for (vec2 p : wild) rig.move(p);
        // The control leaves its window while the button is still down.
        rig.window.root = nullptr;
        rig.control->set_window(nullptr);
        rig.move(rig.at(15));
        rig.release(rig.at(15));
        // Dropped by hand, since release() does so only if the handler answered that it finished.
        rig.window.held = nullptr;
        int64_t const size = rig.commands.buffer->size();
        for (SelectionRegion const& r : rig.selection()) {
            // An end equal to the size is valid: it is the caret behind the last character.
            EXPECT_TRUE(r.a >= 0 && r.a <= size && r.b >= 0 && r.b <= size) << kind << " " << text_of(rig.selection());
        }
        EXPECT_FALSE(rig.commands.buffer->edit_open()) << kind;
    }
}

}  // namespace
