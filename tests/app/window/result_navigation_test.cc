// Next and previous result across the window: the result view's results
// open at their line and column, and without a result view, or after its
// sheet closed, the status line says there are none.

#include <gtest/gtest.h>

#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/window_fixture.h"

namespace {

// Gathers every status text in order, so a test can tell silence from a message and can look at
// the latest one.
class result_navigation_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // A skip in the base's SetUp returns only from that function, so it has to be checked here
        // before anything is used.
        if (IsSkipped()) return;
        notification_manager()->set_status_callback([this](std::string const& text) { statuses.push_back(text); });
    }
    text_sheet* results() {
        // Lines and columns count from 1 here, while where() counts from 0: "f.c:12:5" is expected
        // as "f.c 11:4".
        std::string const lines = folder.path() + "/f.c:12:5: bad\n" + folder.path() + "/g.c:2:3: worse\n";
        text_sheet* s = open_text("results.txt", lines);
        // The groups are, in order, the file, the line, the column and the message.
        s->view()->get_settings()->set("result_file_regex", value("^([^:]+):([0-9]+):([0-9]+): (.*)$"));
        // Having the setting is not enough: the view must also have been active to serve as the
        // result view, which the second test relies on.
        window->set_active_view(s->content_control(), s);
        return s;
    }

    std::vector<std::string> statuses;
};

TEST_F(result_navigation_threads, results_open_at_their_line_and_column_in_turn_both_ways) {
    std::string rows;
    for (int i = 0; i < 14; ++i) rows += "row " + std::to_string(i) + " of text\n";
    write("f.c", rows);
    write("g.c", rows);
    results();
    window->next_result();
    EXPECT_EQ(where(), "f.c 11:4");
    window->next_result();
    EXPECT_EQ(where(), "g.c 1:2");
    window->prev_result();
    EXPECT_EQ(where(), "f.c 11:4");
    EXPECT_TRUE(statuses.empty() || statuses.back() != "No find or build results available");
}

TEST_F(result_navigation_threads, without_a_result_view_or_after_its_sheet_closed_the_status_says_so) {
    open_text("plain.txt", "x\n");
    // All three commands have to give the message, so each is called through a member pointer on a
    // cleared list.
    for (auto step : {&edit_window::next_result, &edit_window::prev_result, &edit_window::current_result}) {
        statuses.clear();
        (window.get()->*step)();
        EXPECT_EQ(statuses, std::vector<std::string>{"No find or build results available"});
    }
    text_sheet* shown = results();
    text_sheet* other = open_text("other results.txt", "x\n");
    // This sheet has a result pattern too, but it is never made active, so it must not take over
    // when the shown one closes.
    other->view()->get_settings()->set("result_file_regex", value("^(.*):"));
    window->sheet_list()->close_sheet(shown, remove_notify);
    statuses.clear();
    window->next_result();
    EXPECT_EQ(statuses, std::vector<std::string>{"No find or build results available"})
        << "the other results were never made active";
}

}  // namespace
