// Dragging the selected text to the platform: the payload's types and
// text, a move back into the same buffer as one undo step, and the drag's
// edit closed however the drag ends.

#include "tandril/text/control/drag/selected_text_drag_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/interfaces/input_event.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/tandril/text/view/command_rig.h"
#include "tests/ui/support/fake_desktop.h"
#include "ui/drag/drag_handler.h"

namespace {

// Drags selected text out of a text control into a fake desktop, then checks what the platform
// receives and how long the buffer's edit stays open. A drag_out_rig places a control in a test
// window and installs its own desktop as the process-wide one. select() sets the regions,
// drag_from() plays the press and motion that leave a payload in desktop.platform_drag, and the
// tests read, drop or release that payload. The desktop pointer is shared by the process, so two
// rigs must not be alive at once.
struct drag_out_rig {
    explicit drag_out_rig(std::u32string const& text) : commands(text) {
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        window.attach_root(control.get());
        process_drag_desktop() = &desktop;
    }
    // Lets go of the payload while the control still has its window, then of the handlers, and
    // only then detaches the control. The process-wide pointer has to be cleared because desktop
    // dies with the rig.
    ~drag_out_rig() {
        desktop.platform_drag = nullptr;
        window.held.clear();
        window.root = nullptr;
        control->set_window(nullptr);
        process_drag_desktop() = nullptr;
    }
    vec2 at(int64_t p) const {
        vec2 const layout = commands.view->text_to_layout(p);
        return {layout.x + control->text_left_edge() + 1, layout.y + commands.view->line_height().first / 2};
    }
    void select(std::vector<SelectionRegion> const& regions) {
        SelectionSet set;
        for (SelectionRegion r : regions) set.add(r);
        commands.view->edit_selection() = set;
    }
    // A press at p inside the selection, then a motion four pixels on.
    int drag_from(int64_t p) {
        vec2 const press = at(p);
        control->drag_select(1, false, false, false, false, press.x, press.y);
        // No handler means the press started no drag, so -1 makes the callers' comparison with
        // drag_finished fail.
        if (window.held.empty()) return -1;
        input_event e{};
        e.kind = mouse_move;
        // Four pixels give a squared distance of 16, past the 9 that still counts as a click.
        e.data.mouse_move.x = press.x + 4;
        e.data.mouse_move.y = press.y;
        return window.send_to_drag(e);
    }
    bool dragged_regions_kept() const { return commands.view->regions().count(region_key_drag_area) != 0; }

    command_testing::command_rig commands;
    SP<tandril_text_control> control;
    drag_keeping_window window;
    fake_desktop desktop;
};

TEST(selected_text_drag_data, the_selected_texts_reach_the_platform_as_utf8_lines) {
    drag_out_rig rig(U"ab\u00e9de\nfgh\n");
    // The accented letter is one position in the buffer, so 1 to 4 covers three characters and 7
    // to 9 covers "gh" on the second line.
    rig.select({{1, 4}, {7, 9}});
    EXPECT_EQ(rig.drag_from(2), drag_finished);
    ASSERT_TRUE(rig.desktop.platform_drag);
    // This reference is only good until platform_drag is cleared further down.
    px_drag_drop_data& data = *rig.desktop.platform_drag;
    std::vector<std::string> types;
    for (substring t : data.targets()) types.push_back(t.str());
    EXPECT_EQ(types, (std::vector<std::string>{"text/plain;charset=utf-8", "text/plain"}));
    EXPECT_EQ(data.actions(), px_drag_copy | px_drag_move);
    std::string text;
    EXPECT_TRUE(data.get_text("text/plain;charset=utf-8", &text));
    // Regions are joined by a newline. The literal is split because the hex escape would otherwise
    // take the following d as another digit.
    EXPECT_EQ(text, "b\xc3\xa9" "d\ngh");
    std::string none;
    EXPECT_FALSE(data.get_text("image/png", &none));
    EXPECT_TRUE(none.empty());
    // The drag holds an edit open until the platform lets the payload go.
    EXPECT_TRUE(rig.commands.buffer->edit_open());
    rig.desktop.platform_drag = nullptr;
    EXPECT_FALSE(rig.commands.buffer->edit_open());
    EXPECT_FALSE(rig.dragged_regions_kept());
}

TEST(selected_text_drag_data, a_move_or_a_copy_within_the_buffer_is_one_undo_step) {
    // A move (the platform deletes the source after the drop) and a copy
    // (with ctrl held, it does not).
    for (bool move : {true, false}) {
        drag_out_rig rig(U"one two three");
        rig.select({{4, 7}});
        ASSERT_EQ(rig.drag_from(5), drag_finished);
        ASSERT_TRUE(rig.desktop.platform_drag);
        // Position 13 is the end of the text, behind the source at 4 to 7, so the insertion does
        // not shift the region that is deleted next.
        vec2 const end = rig.at(13);
        EXPECT_NE(rig.control->on_drop(rig.desktop.platform_drag.get(), end.x, end.y), 0);
        if (move) rig.desktop.platform_drag->delete_data("text/plain;charset=utf-8");
        rig.desktop.platform_drag = nullptr;
        // The move leaves both spaces that surrounded "two", hence the double space.
        EXPECT_EQ(rig.commands.text(), move ? "one  threetwo" : "one two threetwo") << move;
        EXPECT_FALSE(rig.commands.buffer->edit_open());
        // A single undo has to take back the insertion and the deletion together.
        rig.commands.buffer->undo(rig.commands.view.get());
        EXPECT_EQ(rig.commands.text(), "one two three") << move;
    }
}

TEST(selected_text_drag_data, the_edit_closes_when_the_drag_fails_or_the_window_goes) {
    for (bool starts : {false, true}) {
        drag_out_rig rig(U"abcdef");
        // With starts false the desktop takes no drag, so the edit must already be closed when
        // drag_from() returns.
        rig.desktop.starts = starts;
        rig.select({{1, 4}});
        EXPECT_EQ(rig.drag_from(2), drag_finished);
        if (starts) {
            ASSERT_TRUE(rig.commands.buffer->edit_open());
            // The payload stays with the desktop while the control leaves, so the edit's closing
            // cannot come from the payload's release.
            rig.window.root = nullptr;
            rig.control->set_window(nullptr);
            // A late delete of a drag whose control left erases nothing.
            rig.desktop.platform_drag->delete_data("text/plain");
            EXPECT_EQ(rig.commands.text(), "abcdef");
        }
        EXPECT_FALSE(rig.commands.buffer->edit_open()) << starts;
        EXPECT_FALSE(rig.dragged_regions_kept()) << starts;
        // Typing afterwards is an edit of its own.
        rig.commands.buffer->insert(0, U"x", true, true);
        EXPECT_EQ(rig.commands.text(), "xabcdef");
    }
}

TEST(selected_text_drag_data, without_a_desktop_no_drag_starts_and_nothing_stays_open) {
    drag_out_rig rig(U"abcdef");
    // Undoes the installation made by the rig's constructor, so the motion finds no desktop to
    // hand a payload to.
    process_drag_desktop() = nullptr;
    rig.select({{1, 4}});
    EXPECT_EQ(rig.drag_from(2), drag_finished);
    EXPECT_FALSE(rig.commands.buffer->edit_open());
    EXPECT_EQ(rig.commands.text(), "abcdef");
}

}  // namespace
