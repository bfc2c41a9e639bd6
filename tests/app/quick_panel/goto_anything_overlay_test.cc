// Goto anything over a text sheet: ":" and what follows move the caret as
// it is typed, Return keeps the place and hides, Escape puts the starting
// selection back; text before the trigger alone moves nothing.

#include "app/quick_panel/goto_anything_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "app/quick_panel/overlay_pane_context.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/toolkit/fake_window.h"

namespace {

class goto_anything_overlay_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        if (IsSkipped()) return;
        panes = std::make_unique<overlay_pane_context>(&resources, text.get());
        panes->add_overlays(*window, *window->pane(0));
        native.attach_root(window.get());
        std::string lines;
        for (int i = 1; i <= 200; ++i) lines += "line " + std::to_string(i) + "\n";
        sheet = dynamic_cast<text_sheet*>(window->open_file(write("f.txt", lines), -1, 0));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return !sheet->is_loading(); }));
        drain();
        overlay = dynamic_cast<goto_anything_overlay*>(window->pane(0)->find_overlay("goto"));
        ASSERT_NE(overlay, nullptr);
    }

    void type(std::u32string const& t) {
        TextBuffer& b = *overlay->input()->current_view()->buffer;
        b.insert(b.size(), t, true, true);
        drain();
    }
    int64_t caret_row() { return sheet->buffer()->row_col(sheet->view()->selection().begin()->b).row; }
    int64_t caret_column() { return sheet->buffer()->row_col(sheet->view()->selection().begin()->b).column; }
    bool shown() { return window->pane(0)->shown_overlay() == overlay; }

    fake_window native;
    std::unique_ptr<overlay_pane_context> panes;
    text_sheet* sheet = nullptr;
    goto_anything_overlay* overlay = nullptr;
};

TEST_F(goto_anything_overlay_threads, a_colon_and_a_number_move_the_caret_and_return_keeps_it) {
    ASSERT_TRUE(window->show_overlay("goto", test_support::json(R"({"overlay": "goto", "text": ":"})")));
    ASSERT_TRUE(shown());
    EXPECT_EQ(overlay->input()->current_view()->buffer->text_utf8(), ":");
    type(U"12");
    EXPECT_EQ(caret_row(), 11);
    type(U"0:3");
    EXPECT_EQ(caret_row(), 119);
    EXPECT_EQ(caret_column(), 2);

    input_event enter;
    enter.kind = input_event_kind::key;
    enter.data.key.pressed = 1;
    enter.data.key.key = key_codes::enter;
    EXPECT_TRUE(overlay->pre_handle_input(enter));
    EXPECT_FALSE(shown());
    EXPECT_EQ(caret_row(), 119);
}

TEST_F(goto_anything_overlay_threads, escape_puts_the_starting_selection_back) {
    ASSERT_EQ(caret_row(), 0);
    ASSERT_TRUE(window->show_overlay("goto", value()));
    type(U"f.txt");
    EXPECT_EQ(caret_row(), 0) << "a file text alone moves nothing";
    EXPECT_EQ(overlay->location(), nullptr);
    type(U":150");
    ASSERT_EQ(caret_row(), 149);
    ASSERT_TRUE(window->pane(0)->run_command(substring("hide_overlay"), value(), nullptr));
    EXPECT_FALSE(shown());
    EXPECT_EQ(caret_row(), 0);

    // Shown again it starts empty.
    ASSERT_TRUE(window->show_overlay("goto", value()));
    EXPECT_EQ(overlay->input()->current_view()->buffer->text_utf8(), "");
    EXPECT_EQ(overlay->location(), nullptr);
}

}  // namespace
