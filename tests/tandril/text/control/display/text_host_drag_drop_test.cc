// Dragging text with the pointer in the text host: the selected text moved
// within the buffer in one undo step or, with ctrl, copied; a drop onto the
// selection refused; text from another program (the GTK peer of the
// platform's drag tests) inserted and selected; the selection dragged out
// to that program as UTF-8 and, since it takes a move, deleted here.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/control/display/text_host_fixture.h"

namespace {

using text_host_testing::to_column;

std::string hex_of(std::string const& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

struct screen_point {
    int x = 0, y = 0;
};

struct TextHostDragTest : text_host_testing::TextHostTest {
    void SetUp() override {
        TextHostTest::SetUp();
        if (IsSkipped()) return;
        if (test_support::run_child({"/usr/bin/python3", "-c",
                                     "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk"},
                                    rig->environment())
                .status != 0)
            GTEST_SKIP() << "python3-gi with GTK 3 is not installed";
    }

    // Polls the buffer until it holds `wanted`; the drop lands after the
    // release, once both sides of the drag have talked.
    std::string settled_text(std::string const& wanted) {
        std::string text;
        for (int tries = 0; tries < 100; ++tries) {
            text = buffer_text();
            if (text == wanted) break;
            usleep(50000);
        }
        return text;
    }

    screen_point pointer() {
        std::string where;
        rig->run({"xdotool", "getmouselocation", "--shell"}, &where);
        screen_point p;
        std::sscanf(where.c_str(), "X=%d\nY=%d", &p.x, &p.y);
        return p;
    }

    // From where the pointer is to `to`, in steps both sides of a drag see.
    void glide_to(screen_point to) {
        screen_point const from = pointer();
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            xdotool({"mousemove", std::to_string(from.x + (to.x - from.x) * i / steps),
                     std::to_string(from.y + (to.y - from.y) * i / steps)});
            usleep(30000);
        }
        xdotool({"mousemove", std::to_string(to.x + 1), std::to_string(to.y + 1)});
        usleep(200000);
    }

    // The screen point of a host column (on its first line).
    screen_point at_column(int column) {
        xdotool(to_column(column));
        return pointer();
    }

    // Presses at `column`, glides to `to` and releases there; `before_release`
    // runs once the pointer has arrived.
    void drag_from_column(int column, screen_point to, std::vector<std::string> const& before_release = {}) {
        xdotool(to_column(column));
        xdotool({"mousedown", "1"});
        usleep(100000);
        glide_to(to);
        if (!before_release.empty()) xdotool(before_release);
        xdotool({"mouseup", "1"});
    }

    // Selects `length` characters from `column` of the first line with the
    // keyboard: a double click would make the press that follows a third.
    void select_on_first_line(int column, int length) {
        xdotool({"key", "ctrl+Home"});
        for (int i = 0; i < column; ++i) xdotool({"key", "Right"});
        for (int i = 0; i < length; ++i) xdotool({"key", "shift+Right"});
    }

    // The peer program, left of the host, which the window manager centres.
    void start_peer(std::vector<std::string> args) {
        std::vector<std::string> argv{"/usr/bin/python3", DRAG_PEER};
        argv.insert(argv.end(), args.begin(), args.end());
        peer = std::make_unique<test_support::child_process>(argv, rig->environment());
        ASSERT_TRUE(peer->wait_for_output("ready", 20000)) << peer->err();
        ASSERT_TRUE(peer->wait_for_output("\n", 2000));
        std::istringstream line(peer->out().substr(peer->out().find("ready") + 5));
        line >> peer_origin.x >> peer_origin.y;
        // The peer took the focus as it appeared; the keys go to the host.
        xdotool({"search", "--name", "Text host", "windowactivate", "--sync"});
    }

    void TearDown() override {
        TextHostTest::TearDown();
        peer.reset();
    }

    std::unique_ptr<test_support::child_process> peer;
    screen_point peer_origin;
};

TEST_F(TextHostDragTest, selected_text_dragged_inside_the_buffer_moves_in_one_undo_step) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("one two three\n", "plain-text");
    select_on_first_line(4, 3);
    drag_from_column(5, at_column(13));
    EXPECT_EQ(settled_text("one  threetwo\n"), "one  threetwo\n");
    xdotool({"key", "ctrl+z"});
    EXPECT_EQ(buffer_text(), "one two three\n");
}

TEST_F(TextHostDragTest, with_ctrl_held_at_the_drop_it_copies_and_selects_the_copy) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("one two three\n", "plain-text");
    select_on_first_line(4, 3);
    drag_from_column(5, at_column(13), {"keydown", "ctrl"});
    xdotool({"keyup", "ctrl"});
    EXPECT_EQ(settled_text("one two threetwo\n"), "one two threetwo\n");
    // The copy is what is selected now.
    xdotool({"type", "X"});
    EXPECT_EQ(buffer_text(), "one two threeX\n");
}

TEST_F(TextHostDragTest, a_drop_onto_the_selection_is_refused_and_leaves_nothing_open) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("one two three\n", "plain-text");
    select_on_first_line(4, 3);
    // Far enough to start a drag of the text, still over the selection.
    drag_from_column(5, at_column(6));
    // Typing replaces the selection as before, in an edit of its own.
    xdotool({"type", "X"});
    EXPECT_EQ(settled_text("one X three\n"), "one X three\n");
    xdotool({"key", "ctrl+z"});
    EXPECT_EQ(buffer_text(), "one two three\n");
}

TEST_F(TextHostDragTest, text_dragged_from_another_program_is_inserted_and_exactly_selected) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("one two three\n", "plain-text");
    std::string const dragged = "gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93";
    start_peer({"text", "40", "60", dragged});
    screen_point const target = at_column(4);
    xdotool({"mousemove", std::to_string(peer_origin.x + 40), std::to_string(peer_origin.y + 40)});
    xdotool({"mousedown", "1"});
    usleep(100000);
    glide_to(target);
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(peer->wait_for_output("end", 20000)) << peer->out() << peer->err();
    xdotool({"search", "--name", "Text host", "windowactivate", "--sync"});
    EXPECT_EQ(settled_text("one " + dragged + "two three\n"), "one " + dragged + "two three\n");
    xdotool({"type", "X"});
    EXPECT_EQ(buffer_text(), "one Xtwo three\n");
}

TEST_F(TextHostDragTest, selected_text_dragged_out_reaches_the_other_program_as_utf8) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string const word = "gr\xc3\xbc\xc3\x9f" "e";
    start("one " + word + " three\n", "plain-text");
    start_peer({"target", "40", "60", "text/plain;charset=utf-8"});
    select_on_first_line(4, 5);
    drag_from_column(6, {peer_origin.x + 80, peer_origin.y + 60});
    ASSERT_TRUE(peer->wait_for_output("received", 20000)) << peer->out() << peer->err();
    ASSERT_TRUE(peer->wait_for_output(hex_of(word) + "\n", 2000)) << peer->out();
    EXPECT_NE(peer->out().find("received text/plain;charset=utf-8 " + hex_of(word) + "\n"), std::string::npos)
        << peer->out();
    // The peer took a move: the text left the buffer, in one undo step.
    EXPECT_EQ(settled_text("one  three\n"), "one  three\n");
    xdotool({"key", "ctrl+z"});
    EXPECT_EQ(buffer_text(), "one " + word + " three\n");
}

}  // namespace
