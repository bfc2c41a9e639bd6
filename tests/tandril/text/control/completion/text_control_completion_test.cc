// Completion in the text control, on the main queue's stepped clock: when
// typing asks the plug-ins and after which delay, a request for newer text
// parked behind a running query, the list kept across a focus round trip
// when a plug-in asks, an explicit request that finds nothing, and a popup
// that makes way for the list. Over the team-written demo syntax, where '#'
// starts a comment, with a fake plug-in handler answering.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/utf_conversions.h"
#include "html/popup/text_control_popup.h"
#include "platform/interfaces/input_event.h"
#include "html/popup/text_control_popup_shadow.h"
#include "tandril/text/control/completion_list/completion_popup.h"
#include "tandril/text/control/completion_list/completion_row.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/view/auto_complete/text_control_auto_complete.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/json_values.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/control/completion/completion_control_rig.h"
#include "tests/tandril/text/view/recording_popup_parts.h"
#include "tandril/text/view/auto_complete/auto_complete_window.h"
#include "ui/commands/command.h"
#include "ui/control/popup_placement.h"
#include "ui/rows/table_control.h"

namespace {

// Popup content that answers with the same fixed sizes whatever space is offered, so popup tests
// depend on no fonts or layout of real content.
class sized_control : public control {
public:
    size_constraints_answer size_constraints(double, double) override { return {{0, 0}, {60, 30}, {60, 30}}; }
};

using completion_rig = completion_testing::completion_control_rig;
using completion_testing::words;

}  // namespace

// Each row gets a fresh rig, types one character between its two texts and steps the clock around
// the expected delay. The settings must be in place before the key is typed, which the rig's
// constructor sees to.
TEST(text_control_completion, typing_asks_the_plug_ins_after_the_delay_its_text_and_settings_give) {
    struct row {
        char const* name;
        char const* before;
        char32_t typed;
        char const* after;
        // JSON laid over the buffer's settings; an empty object leaves what the rig itself sets.
        char const* settings;
        // -1: nothing is asked.
        int delay_ms;
        // Compared just for rows that expect a request; with a delay of -1 it is not looked at.
        bool likely;
    };
    row const rows[] = {
        {"a letter after a dot", "foo.", U'p', "", "{}", 50, false},
        {"a dot after a word is a likely opening", "foo", U'.', "", "{}", 250, true},
        {"not with likely openings off", "foo", U'.', "", R"({"auto_complete_when_likely":false})", -1, false},
        {"a space at the start of a line", "", U' ', "", "{}", -1, false},
        {"a space with a trigger entry for it", "", U' ', "", R"({"auto_complete_triggers":[{"characters":" "}]})",
         50, false},
        {"in a comment the selector fails", "# ", U'p', "", "{}", -1, false},
        {"in the middle of a word", "p", U'r', "int", "{}", -1, false},
        {"in the middle of a word with a trigger entry", "p", U'r', "int",
         R"({"auto_complete_triggers":[{"characters":"r"}]})", 50, false},
        {"a trigger entry wanting an empty right side", "p", U'r', "int",
         R"({"auto_complete_triggers":[{"characters":"r","rhs_empty":true}]})", -1, false},
        {"a delay of 0 is raised to 10", "", U'p', "", R"({"auto_complete_delay":0})", 10, false},
        {"a delay of 5000 is cut to 1000", "", U'p', "", R"({"auto_complete_delay":5000})", 1000, false},
        {"auto_complete off", "", U'p', "", R"({"auto_complete":false})", -1, false},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        completion_rig rig(r.before, r.after, r.settings);
        rig.type(r.typed);
        if (r.delay_ms < 0) {
            // 1100 ms outlasts the longest delay in the table, 1000, so an empty request list
            // means that nothing was asked, not that it is still to come.
            rig.advance(1100);
            EXPECT_TRUE(rig.plugins->requests.empty());
            continue;
        }
        // The wait is split to pin the delay to the millisecond. With 50, 49 steps must bring
        // nothing and the 50th must bring the request; a single wait of 50 would also pass if the
        // request came early.
        rig.advance(r.delay_ms - 1);
        EXPECT_TRUE(rig.plugins->requests.empty());
        rig.advance(1);
        // Stops the test here if the count is wrong, since the next line indexes the first
        // request.
        ASSERT_EQ(rig.plugins->requests.size(), 1u);
        EXPECT_EQ(rig.plugins->requests[0].likely, r.likely);
    }
}

// While a later snippet field waits, Tab is wanted for moving on to it, so with commit on Tab the
// control holds back the list unless auto_complete_with_fields allows it.
TEST(text_control_completion, commit_on_tab_offers_nothing_while_a_next_snippet_field_waits) {
    struct row {
        char const* settings;
        bool asks;
    };
    row const rows[] = {
        {R"({"auto_complete_commit_on_tab":false})", true},
        {R"({"auto_complete_commit_on_tab":true})", false},
        {R"({"auto_complete_commit_on_tab":true,"auto_complete_with_fields":true})", true},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.settings);
        completion_rig rig("", "", r.settings);
        value args;
        // Two fields: the caret goes to the first, and the second is still ahead when the letter
        // is typed. A snippet with no field left to visit would not exercise the rule.
        args.set_object()["contents"] = value("${1} ${2}");
        ASSERT_TRUE(rig.control->run_command("insert_snippet", args, nullptr));
        rig.type(U'p');
        // 100 ms is beyond the 50 that a typed letter waits by default, so a missing request is
        // one held back.
        rig.advance(100);
        EXPECT_EQ(rig.plugins->requests.size(), r.asks ? 1u : 0u);
    }
}

TEST(text_control_completion, a_selection_change_or_lost_focus_drops_the_delayed_request) {
    completion_rig moved("", " rest");
    moved.type(U'p');
    // 20 ms is inside the 50 ms delay: the request is scheduled but not yet made, which is the
    // state that both halves of this test need.
    moved.advance(20);
    moved.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    // The selection was written straight into the view, so the test tells the buffer's listeners
    // itself; the control learns of the move through this call.
    moved.buffer->notify_selection_modified(moved.view.get());
    moved.advance(100);
    EXPECT_TRUE(moved.plugins->requests.empty());

    completion_rig blurred("");
    blurred.type(U'p');
    blurred.advance(20);
    blurred.blur();
    blurred.advance(100);
    EXPECT_TRUE(blurred.plugins->requests.empty());
}

TEST(text_control_completion, typing_opens_the_list_and_a_space_closes_it) {
    completion_rig rig("");
    rig.plugins->entries = words({"print", "private"});
    rig.type(U'p');
    // The clock stands still between the two keys, so both fall within one delay and lead to a
    // single request, with the prefix "pr" rather than one for "p" and one for "pr".
    rig.type(U'r');
    rig.advance(50);
    ASSERT_EQ(rig.plugins->requests.size(), 1u);
    EXPECT_EQ(rig.plugins->requests[0].current_prefix, "pr");
    // States run from 0, idle, through 1, a query under way, to higher values once something was
    // found; the tests with a settled list expect 3.
    EXPECT_GE(rig.state(), 2);
    EXPECT_TRUE(rig.control->query_context({"auto_complete_visible", 0, value::make_bool(true), false}));
    rig.type(U' ');
    // No clock step comes between the space and this check: the list has to close during the key
    // itself.
    EXPECT_EQ(rig.state(), 0);
    EXPECT_FALSE(rig.control->query_context({"auto_complete_visible", 0, value::make_bool(true), false}));
}

// Both passes start a slow query for "p" and type "r" while it runs. An answer with completions
// makes the newer request needless; an empty one lets the parked request go out with the newer
// text.
TEST(text_control_completion, a_request_for_newer_text_runs_only_when_the_pending_query_finds_nothing) {
    for (bool finds_something : {false, true}) {
        SCOPED_TRACE(finds_something);
        completion_rig rig("p");
        if (finds_something) rig.plugins->entries = words({"print", "private"});
        // The answer takes 100 ms, longer than the 50 ms typing delay, so the request for "pr"
        // falls due while the query for "p" is still running.
        rig.plugins->delay_ms = 100;
        rig.control->show_auto_complete(false, 0, "");
        rig.advance(1);
        ASSERT_EQ(rig.state(), 1);
        rig.type(U'r');
        // About 61 ms have now passed since the explicit request: the delay of the typed "r" ended
        // near 51, and the answer is not due until about 100.
        rig.advance(60);
        // Parked behind the running query, not run over it.
        EXPECT_EQ(rig.plugins->requests.size(), 1u);
        // Leaves room for the first answer and, in the empty case, for a second query with its own
        // 100 ms.
        rig.advance(200);
        ASSERT_EQ(rig.plugins->requests.size(), finds_something ? 1u : 2u);
        if (finds_something) EXPECT_GE(rig.state(), 2);
        else EXPECT_EQ(rig.plugins->requests[1].current_prefix, "pr");
    }
}

TEST(text_control_completion, a_preserved_list_comes_back_after_a_focus_round_trip) {
    for (bool preserve : {false, true}) {
        SCOPED_TRACE(preserve);
        completion_rig rig("pr");
        rig.plugins->entries = words({"print", "private"});
        rig.control->show_auto_complete(false, 0, "");
        rig.advance(1);
        ASSERT_EQ(rig.state(), 3);
        // Has to come before the focus is lost, because losing it is what hides the list and uses
        // up the flag.
        if (preserve) rig.control->preserve_auto_complete_on_focus_lost();
        rig.blur();
        EXPECT_EQ(rig.state(), 0);
        rig.focus();
        rig.advance(1);
        // The list comes back by asking again, not by showing stored rows: with the flag there is
        // a second request, without it the count stays at the first one.
        EXPECT_EQ(rig.plugins->requests.size(), preserve ? 2u : 1u);
        EXPECT_EQ(rig.state(), preserve ? 3 : 0);
        // The preserve flag serves one hide only.
        rig.blur();
        // In the preserving pass this second round trip must leave the list closed; a flag that
        // stayed set would open it again.
        rig.focus();
        rig.advance(1);
        EXPECT_EQ(rig.state(), 0);
        EXPECT_EQ(rig.text(), "pr");
    }
}

// The plug-in handler is given no entries. What happens then depends on two arguments: a request
// not marked as typing reports in the status line if it has no characters, or inserts its
// characters if it has some; one marked as typing stays silent.
TEST(text_control_completion, an_explicit_request_that_finds_nothing_says_so_or_types_its_characters) {
    struct row {
        bool typing;
        char const* characters;
        char const* text;
        char const* status;
    };
    row const rows[] = {
        {false, "", "x", "No available completions"},
        {false, "\t", "x\t", ""},
        {true, "", "x", ""},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.characters);
        completion_rig rig("x");
        // The characters are those of the key that asked. With "\t" the key must not be lost when
        // there is nothing to complete, so "x" becomes "x\t" and no status is shown.
        rig.control->show_auto_complete(r.typing, 0, r.characters);
        rig.advance(1);
        EXPECT_EQ(rig.text(), r.text);
        EXPECT_EQ(notification_manager()->current_status(), r.status);
        EXPECT_EQ(rig.state(), 0);
    }
}

TEST(text_control_completion, a_popup_exclusive_with_completions_goes_when_the_list_appears) {
    // The same steps run with and without the flag, so the popup's going can be put down to the
    // flag and not to the list alone.
    for (uint32_t flags : {0u, uint32_t(popup_exclusive_with_completions)}) {
        SCOPED_TRACE(flags);
        completion_rig rig("pr");
        rig.plugins->entries = words({"print", "private"});
        SP<text_control_popup> popup(new text_control_popup);
        SP<control> content(new sized_control);
        popup->add_child(content.get());
        rig.control->show_popup(popup, flags, 0);
        // Without this check the exclusive pass could succeed with a popup that had never been
        // shown.
        ASSERT_TRUE(rig.control->popup_visible());
        rig.control->show_auto_complete(false, 0, "");
        rig.advance(1);
        ASSERT_EQ(rig.state(), 3);
        EXPECT_EQ(rig.control->popup_visible(), flags == 0);
    }
}

// The drawn list measures its rows with the fonts, the pinned ones; the
// buffer words are picked on the task pool, whose threads start here.
struct text_control_completion_list_threads : ::testing::Test {
    // Checked in SetUp, ahead of the test body, so that no drawn list is measured with other
    // fonts.
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(text_control_completion_list_threads, the_control_draws_its_list_below_the_typed_word_and_closes_it) {
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        // The last argument, false, makes a plain tandril_text_control in place of
        // listing_control, so the real list and popup are built. For the same reason rig.listing()
        // must not be called here: its static_cast would be wrong.
        completion_rig rig("", "", "{}", false);
        rig.plugins->entries = words({"print", "private", "other"});
        for (char32_t c : std::u32string(U"pri")) rig.type(c);
        rig.advance(50);
        ASSERT_EQ(rig.state(), 3);
        auto_complete_window* shown = rig.control->auto_complete_popup();
        ASSERT_NE(shown, nullptr);
        auto* popup = dynamic_cast<completion_popup*>(&shown->popup());
        ASSERT_NE(popup, nullptr);
        // Kept past the list's end, which drops the window's hold.
        SP<completion_popup_control> const kept(&popup->shown());
        completion_popup_control& placed = *kept;
        ASSERT_TRUE(placed.is_open());
        // In a shadow among the window root's children.
        ASSERT_NE(placed.shadow(), nullptr);
        EXPECT_EQ(placed.shadow()->parent(), rig.root.get());

        table_control* list = placed.body().list();
        ASSERT_NE(list, nullptr);
        // Three words are offered, but "other" does not match the typed "pri", which leaves two
        // rows.
        ASSERT_EQ(list->source()->row_count(), 2);
        EXPECT_GT(list->row_height(), 0);
        std::vector<std::string> triggers;
        for (int row = 0; row < 2; ++row) {
            SP<control> made = list->source()->create_row_control(row);
            auto* texts = dynamic_cast<completion_row_control*>(made.get());
            ASSERT_NE(texts, nullptr);
            triggers.push_back(texts->trigger_text());
        }
        EXPECT_EQ(triggers, (std::vector<std::string>{"print", "private"}));

        // Below the caret's line, the trigger lined up with the typed word.
        popup_anchor_line line;
        // Offset 0 is where the typed word starts, not where the caret stands after "pri", since
        // the list lines up with the start of the word.
        ASSERT_TRUE(rig.control->anchor_line_at(0, &line));
        rect const r = placed.placed_rect();
        // One pixel of slack allows for rounding. The left edge may lie left of the word, because
        // the trigger text is what lines up, not the popup's border.
        EXPECT_GE(r.y0, line.top + line.height - 1);
        EXPECT_LE(r.x0, line.x);
        EXPECT_GT(r.y1 - r.y0, 2 * list->row_height() - 1);

        // Both ways of ending the list must close the popup and take down its shadow; they differ
        // in the text. Committing replaces "pri" with the first row, "print".
        if (commit) rig.control->commit_completion();
        else rig.control->hide_auto_complete();
        EXPECT_EQ(rig.text(), commit ? "print" : "pri");
        EXPECT_EQ(rig.state(), 0);
        EXPECT_FALSE(placed.is_open());
        EXPECT_EQ(placed.shadow(), nullptr);
    }
}

// Built by hand because the rig attaches its control to a window. The query still finds
// completions, so it is the lack of a window that has to stop the list.
TEST_F(text_control_completion_list_threads, a_control_without_a_window_makes_no_list) {
    stepped_completion_clock clock;
    demo_syntax_view shown(U"p");
    shown.view->edit_selection() = SelectionSet(SelectionRegion(1, 1));
    SP<tandril_text_control> control(new tandril_text_control(shown.view, TextServicesContext{}));
    auto owned = std::make_unique<fake_plugin_handler>();
    owned->entries = words({"print", "private"});
    control->set_handler(std::move(owned));
    control->show_auto_complete(false, 0, "");
    for (int i = 0; i < 5; ++i) {
        ++clock.now_ms;
        // Running one item can post another for the same millisecond, so the queue is drained
        // before the clock moves on.
        while (run_due_items(&px_main_work_queue()) > 0) {
        }
    }
    EXPECT_EQ(control->auto_complete_state(), 0);
    EXPECT_EQ(control->auto_complete_popup(), nullptr);
    EXPECT_EQ(convert_utf32_to_utf8(u32substring(shown.buffer->text())), "p");
}

// The same two endings as with the drawn list, here on the recorded parts, so this check runs
// without the pinned fonts.
TEST(text_control_completion, committing_inserts_the_highlighted_row_and_hiding_leaves_the_text) {
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        completion_rig rig("");
        rig.plugins->entries = words({"print", "private"});
        for (char32_t c : std::u32string(U"pri")) rig.type(c);
        rig.advance(50);
        ASSERT_EQ(rig.state(), 3);
        if (commit) rig.control->commit_completion();
        else rig.control->hide_auto_complete();
        EXPECT_EQ(rig.text(), commit ? "print" : "pri");
        EXPECT_EQ(rig.state(), 0);
    }
}

TEST(text_control_completion, commits_teach_the_history_handed_in_last) {
    completion_rig rig("");
    rig.plugins->entries = words({"print", "private"});
    selection_history_store later(16);
    for (selection_history_store* history : {&rig.history, &later}) {
        SCOPED_TRACE(history == &later ? "handed in later" : "from the services");
        // In the first pass this hands in the history that the control already got from its
        // services; in the second it switches to the other one.
        rig.control->set_completion_history(history);
        for (char32_t c : std::u32string(U"pr")) rig.type(c);
        rig.advance(50);
        ASSERT_EQ(rig.state(), 3);
        // Only a row the user moved to is learnt.
        rig.handler().select_next();
        rig.control->commit_completion();
        ASSERT_EQ(history->size(), 1u);
        EXPECT_EQ(history->at(0).key, "pr");
        // Ends the committed word. Otherwise the "pr" of the next pass would extend it, and the
        // key would not be "pr".
        rig.type(U' ');
    }
    // The first history kept only its own commit.
    EXPECT_EQ(rig.history.size(), 1u);
    // The second history is declared after the rig and so is destroyed before it; the control must
    // let go of the pointer first.
    rig.control->set_completion_history(nullptr);
}

TEST(text_control_completion, a_save_a_window_change_or_command_mode_hides_the_list) {
    struct row {
        char const* what;
        // A plain function pointer is enough, since the lambdas capture nothing and get the rig as
        // an argument.
        void (*act)(completion_rig&);
    };
    row const rows[] = {
        {"before a save", [](completion_rig& rig) { rig.buffer->fire_pre_save_listeners(); }},
        {"the window changes", [](completion_rig& rig) { rig.control->on_window_changed(); }},
        {"command_mode turns on", [](completion_rig& rig) { rig.set("command_mode", value::make_bool(true)); }},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        completion_rig rig("pr");
        rig.plugins->entries = words({"print", "private"});
        rig.control->show_auto_complete(false, 0, "");
        rig.advance(1);
        ASSERT_EQ(rig.state(), 3);
        r.act(rig);
        // Checked with no clock step after the act, so the list has to be hidden at once. The text
        // staying "pr" shows that hiding did not commit the highlighted row.
        EXPECT_EQ(rig.state(), 0);
        EXPECT_EQ(rig.text(), "pr");
    }
}

TEST(text_control_completion, plug_in_completions_reach_the_continuation_until_it_has_its_last) {
    completion_rig rig("");
    std::vector<std::pair<int, uint32_t>> seen;
    std::vector<std::size_t> sizes;
    // Sends a list of blank entries; the count alone tells one delivery from another.
    auto deliver = [&](int runner, uint32_t query, std::size_t count) {
        completion_data list;
        list.entries.resize(count);
        rig.control->deliver_completions(runner, query, std::move(list));
    };
    deliver(0, 1, 1);  // nothing waits yet
    rig.control->set_completions_continuation([&](int runner, uint32_t query, completion_data&& list) {
        seen.push_back({runner, query});
        sizes.push_back(list.entries.size());
        // Returning true says that no more is wanted. That happens on the second delivery, so the
        // third, from runner 2, must not be recorded.
        return seen.size() == 2;
    });
    deliver(0, 7, 2);
    deliver(1, 7, 3);
    deliver(2, 7, 4);  // the continuation said it was done
    EXPECT_EQ(seen, (std::vector<std::pair<int, uint32_t>>{{0, 7}, {1, 7}}));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 3}));

    // One stored from inside the call replaces it.
    int later = 0;
    // The outer function stores a new one and returns false, asking for more, yet it must not be
    // put back over its replacement. Of the three deliveries the first reaches the outer one, the
    // second sets later to 1 and ends the inner one, and the third reaches neither. A restored
    // outer one would leave later at 0, an inner one kept too long would make it 2.
    rig.control->set_completions_continuation([&](int, uint32_t, completion_data&&) {
        rig.control->set_completions_continuation([&](int, uint32_t, completion_data&&) { return ++later > 0; });
        return false;
    });
    deliver(0, 8, 0);
    deliver(0, 8, 0);
    deliver(0, 8, 0);
    EXPECT_EQ(later, 1);
}

TEST_F(text_control_completion_list_threads, a_popup_moves_beside_the_showing_list_and_back_under_its_line) {
    completion_rig rig("pr", "", "{}", false);
    rig.plugins->entries = words({"print", "private"});
    SP<text_control_popup> popup(new text_control_popup);
    SP<control> content(new sized_control);
    popup->add_child(content.get());
    // No flags, so the popup is not exclusive with completions and has to make room for the list
    // instead of closing.
    rig.control->show_popup(popup, 0, 0);
    ASSERT_TRUE(rig.control->popup_visible());
    EXPECT_EQ(popup->placement(), popup_below_right);

    rig.control->show_auto_complete(false, 0, "");
    rig.advance(1);
    ASSERT_EQ(rig.state(), 3);
    rect list;
    ASSERT_TRUE(rig.control->completion_list_rect(&list));
    ASSERT_TRUE(rig.control->popup_visible());
    // Either side is accepted, as the side taken may depend on the room next to the list.
    EXPECT_TRUE(popup->placement() == popup_beside_right || popup->placement() == popup_beside_before)
        << popup->placement();
    rect const beside = popup->placed_rect();
    // Taking a list from x 100 to 200 as an example, the popup must start at 204 or later, or end
    // at 96 or earlier.
    bool const apart = beside.x0 >= list.x1 + 4 || beside.x1 <= list.x0 - 4;
    EXPECT_TRUE(apart) << "the popup keeps 4 pixels from the list";

    rig.control->hide_auto_complete();
    // With the list gone there is no rectangle to report, and the popup returns to its first
    // placement without waiting for the clock.
    EXPECT_FALSE(rig.control->completion_list_rect(&list));
    EXPECT_EQ(popup->placement(), popup_below_right);
}
