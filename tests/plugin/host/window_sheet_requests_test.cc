// The window requests that place, find, select, promote and close sheets by
// their views, through the editor's dispatcher into a real window: each
// state is read back with the window's own queries.

#include "plugin/host/window_sheet_requests.h"

#include <gtest/gtest.h>

#include "app/window/sheet_kinds/html_sheet.h"
#include "app/window/sheets/sheet_list.h"
#include "core/path_functions.h"
#include "plugin/host/window_layout_requests.h"
#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/plugin/host/runner_answers.h"
#include "tests/support/json_values.h"

namespace {

using ids = std::vector<uint32_t>;
using place = std::pair<int32_t, int32_t>;
using object_id = plugin_api::object_id;

// Sends requests by number, as answer<number>, and reads runner 1's events to see how callbacks
// were served.
class window_sheet_requests_threads : public host_testing::plugin_window_fixture {
protected:
    void SetUp() override {
        plugin_window_fixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before going on.
        if (IsSkipped()) return;
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        // Runner 1 is the one whose events the tests read, so it is marked online before any
        // request is sent.
        plugin_runner(1).online = 1;
    }
    // Writes a file holding its own name, opens it and returns the view id. The wait ends as soon
    // as some sheet is shown, which need not be this one.
    uint32_t open(char const* name) {
        uint32_t const view = ask.answer<225>(id, write(name, std::string(name) + "\n"), uint32_t(0), int32_t(-1));
        EXPECT_NE(view, 0u) << name;
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return where() != "none"; }));
        return view;
    }
    // The callback calls and releases, as "id argument".
    std::vector<std::string> events() {
        // Event 68 carries the callback id and the outcome, event 47 only the id that is released:
        // closing with callback 71 gives "68 71 1" and then "47 71".
        std::vector<std::string> result;
        // The window's own view and sheet events go by too.
        for (auto const& e : ask.runners.events(1))
            if (e.id == 47 || e.id == 68) result.push_back(std::to_string(e.id) + " " + e.argument);
        return result;
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void two_columns() {
        api_window_set_layout(id, test_support::json(R"({"cols": [0.0, 0.5, 1.0], "rows": [0.0, 1.0],
                                                         "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})"));
        ASSERT_EQ(api_window_num_groups(id), 2);
    }

    // Its runners keep the events until forget() drops them, so a test that waits for a second
    // pair of events must call forget() first.
    host_testing::runner_answers ask;
};

TEST_F(window_sheet_requests_threads, views_are_found_placed_and_focused) {
    uint32_t const a = open("a.txt");
    uint32_t const b = open("b.txt");
    uint32_t const c = open("c.txt");
    EXPECT_EQ(ask.answer<226>(id, folder.path() + "/b.txt", int32_t(-1)), b);
    EXPECT_EQ(ask.answer<226>(id, folder.path() + "/none.txt", int32_t(-1)), 0u);
    // A place is the group and then the index in it; three files opened in turn take the indexes
    // 0, 1 and 2 of group 0.
    EXPECT_EQ(ask.answer<237>(id, a), place(0, 0));
    EXPECT_EQ(ask.answer<237>(id, c), place(0, 2));
    EXPECT_EQ(ask.answer<237>(id, uint32_t(999999)), place(-1, -1));
    two_columns();
    // Taking a out of group 0 closes the gap, so b moves from index 1 to 0, which the check after
    // the refused move relies on.
    EXPECT_EQ(ask.answer<239>(id, a, int32_t(1), int32_t(0)), 0);
    EXPECT_EQ(ask.answer<237>(id, a), place(1, 0));
    EXPECT_EQ(api_window_views_in_group(id, 0), (ids{b, c}));
    EXPECT_EQ(api_window_views_in_group(id, 1), ids{a});
    // A group that does not exist moves nothing.
    EXPECT_EQ(ask.answer<239>(id, b, int32_t(7), int32_t(0)), 0);
    EXPECT_EQ(ask.answer<237>(id, b), place(0, 0));
    // Focusing a view takes the window's focus to its group: b makes group 0 active, and a then
    // makes group 1 active.
    EXPECT_EQ(ask.answer<233>(id, b), 0);
    EXPECT_EQ(api_window_active_view(id), b);
    EXPECT_EQ(api_window_active_group(id), 0);
    EXPECT_EQ(ask.answer<233>(id, a), 0);
    EXPECT_EQ(api_window_active_view(id), a);
    EXPECT_EQ(api_window_active_group(id), 1);
    // Windows that are gone answer the defaults.
    EXPECT_EQ(ask.answer<237>(uint32_t(424242), a), place(-1, -1));
    EXPECT_EQ(ask.answer<226>(uint32_t(424242), folder.path() + "/b.txt", int32_t(-1)), 0u);
    EXPECT_EQ(ask.answer<235>(id), 0);
}

TEST_F(window_sheet_requests_threads, selecting_sheets_touches_only_their_groups) {
    uint32_t const first = new_sheet();
    uint32_t const second = new_sheet();
    uint32_t const third = new_sheet();
    uint32_t const fourth = new_sheet();
    // The unknown id is skipped, and the selection reads back in tab order, not in the order
    // requested: third, first becomes first, third.
    EXPECT_EQ(ask.answer<234>(id, ids{third, first, 999999}), 0);
    EXPECT_EQ(api_window_selected_sheets_in_group(id, 0), (ids{first, third}));
    // An empty list changes nothing.
    EXPECT_EQ(ask.answer<234>(id, ids{}), 0);
    EXPECT_EQ(api_window_selected_sheets_in_group(id, 0), (ids{first, third}));
    two_columns();
    api_window_move_sheets_to_group(id, {fourth}, 1, 0, true);
    // Focusing one sheet in each column gives both groups a selection of their own before the
    // snapshot of the left one is taken.
    api_window_focus_sheet(id, second);
    api_window_focus_sheet(id, fourth);
    ids const left = api_window_selected_sheets_in_group(id, 0);
    EXPECT_EQ(ask.answer<234>(id, ids{fourth}), 0);
    EXPECT_EQ(api_window_selected_sheets_in_group(id, 1), ids{fourth});
    // Selecting in group 1 must not clear or change what group 0 had selected.
    EXPECT_EQ(api_window_selected_sheets_in_group(id, 0), left);
    EXPECT_EQ(ask.answer<234>(id, ids{second}), 0);
    EXPECT_EQ(api_window_selected_sheets_in_group(id, 0), ids{second});
}

TEST_F(window_sheet_requests_threads, a_preview_is_promoted_to_a_tab) {
    // An ordinary tab comes first, so that the promoted preview has to land behind it, at index 1.
    uint32_t const tab = new_sheet();
    uint32_t const view = ask.answer<224>(id, uint32_t(open_transient), std::string());
    ASSERT_NE(view, 0u);
    uint32_t const preview = api_window_transient_sheet_in_group(id, 0);
    ASSERT_NE(preview, 0u);
    // Index -1 means the sheet belongs to the group but is not among its tabs.
    EXPECT_EQ(api_window_get_sheet_index(id, preview), place(0, -1));
    // The answer is 0 whether or not anything was promoted, so the result is read from the emptied
    // preview slot and the new index.
    EXPECT_EQ(ask.answer<251>(id, preview), 0u);
    EXPECT_EQ(api_window_transient_sheet_in_group(id, 0), 0u);
    EXPECT_EQ(api_window_get_sheet_index(id, preview), place(0, 1));
    EXPECT_EQ(api_window_sheets(id), (ids{tab, preview}));
    // Sheets that are gone or already tabs are left as they are.
    EXPECT_EQ(ask.answer<251>(id, uint32_t(999999)), 0u);
    EXPECT_EQ(ask.answer<251>(id, tab), 0u);
    EXPECT_EQ(api_window_get_sheet_index(id, tab), place(0, 0));
}

TEST_F(window_sheet_requests_threads, closing_calls_back_with_the_outcome_and_the_history_keeps_the_file) {
    uint32_t const a = open("a.txt");
    uint32_t const b = open("b.txt");
    // The 71 is an id picked by the test; it comes back in the events and ties them to this
    // request.
    EXPECT_TRUE(ask.answer<227>(id, a, object_id(71)));
    EXPECT_EQ(ask.answer<237>(id, a), place(-1, -1));
    // The events come later than the answer, so the main queue is run until both the call and the
    // release have arrived.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return events().size() >= 2; }));
    EXPECT_EQ(events(), (std::vector<std::string>{"68 71 1", "47 71"}));
    std::vector<std::string> const history = ask.answer<228>(id);
    ASSERT_FALSE(history.empty());
    // The closed file is at the front of the history, in the platform's native path form, so the
    // expected path is converted first.
    EXPECT_EQ(history.front(), convert_to_native_path(folder.path() + "/a.txt"));
    // A view that is no longer shown answers false at once.
    ask.runners.forget();
    // A failed close still calls back, with outcome 0, and still releases the callback id, so the
    // caller is not left waiting.
    EXPECT_FALSE(ask.answer<227>(id, a, object_id(72)));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return events().size() >= 2; }));
    EXPECT_EQ(events(), (std::vector<std::string>{"68 72 0", "47 72"}));
    // The same by sheet.
    ask.runners.forget();
    // The sheet is looked up while b is still shown, because the view is the only handle the test
    // has on it.
    uint32_t const sheet = sheet_of_view(b);
    ASSERT_NE(sheet, 0u);
    // No answer is read for this request; the outcome shows only in the events and in b's lost
    // place.
    host_testing::serve_request(1, 212, 0, sheet, object_id(73));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return events().size() >= 2; }));
    EXPECT_EQ(events(), (std::vector<std::string>{"68 73 1", "47 73"}));
    EXPECT_EQ(ask.answer<237>(id, b), place(-1, -1));
}

TEST_F(window_sheet_requests_threads, an_html_sheet_is_made_and_refilled_and_a_command_runs_in_the_window) {
    uint32_t const text = new_sheet();
    uint32_t const html = ask.answer<220>(id, std::string("Report"), std::string("<p>one</p>"), uint32_t(0xFF),
                                          int32_t(-1));
    ASSERT_NE(html, 0u);
    // The cast gives null for another kind of sheet, so the ASSERT checks the kind as well as the
    // lookup.
    auto* made = dynamic_cast<html_sheet*>(find_sheet_by_id(html).get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name().str(), "Report");
    EXPECT_EQ(api_window_get_sheet_index(id, html).first, 0);
    EXPECT_TRUE(ask.answer<223>(html, std::string("<p>two</p>")));
    EXPECT_EQ(made->control()->html(), "<p>two</p>");
    // A sheet that exists but has the wrong kind is refused with false, the same answer as for an
    // unknown id.
    EXPECT_FALSE(ask.answer<223>(text, std::string("<p>x</p>"))) << "not an HTML sheet";
    EXPECT_FALSE(ask.answer<223>(uint32_t(999999), std::string("<p>x</p>")));
    // A window command by name, as a key binding runs it.
    EXPECT_EQ(api_window_num_groups(id), 1);
    EXPECT_EQ(ask.answer<218>(id, std::string("set_layout"),
                              test_support::json(R"({"cols": [0.0, 0.5, 1.0], "rows": [0.0, 1.0],
                                                     "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})")),
              0);
    EXPECT_EQ(api_window_num_groups(id), 2);
    // An unknown command and an unknown window both answer 0, like a command that ran, so the
    // group count above is what proves that set_layout took effect.
    EXPECT_EQ(ask.answer<218>(id, std::string("no_such_command"), value()), 0);
    EXPECT_EQ(ask.answer<218>(uint32_t(424242), std::string("set_layout"), value()), 0);
}

}  // namespace
