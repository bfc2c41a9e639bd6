// The auto-complete list as the text control runs it, on the main queue's
// virtual clock: typing asks for it after a delay, the handler queries a
// fake plug-in handler, filters the rows as the user types and closes the
// list when it has become pointless; commits teach the history only what
// the user picked. Over the team-written demo syntax, where '#' starts a
// comment.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/selection_history_store.h"
#include "core/utf_conversions.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/control/completion/completion_control_rig.h"

namespace {

using handler_state = auto_complete_handler::list_state;

// The plug-ins answer `entries`; the caret at the end of `text`.
struct completion_rig : completion_testing::completion_control_rig {
    // The base is built first, with the text, because `plugins` belongs to it; only then can the
    // entries be handed over. They are a plain member of the fake, so a test may replace them
    // later, between two requests.
    explicit completion_rig(std::vector<canned_completion> entries, char const* text = "")
        : completion_control_rig(text) {
        plugins->entries = std::move(entries);
    }

    handler_state state() { return handler().state(); }
    bool active() { return handler().is_active(); }
};

// Entries made here share the same second argument, so the tests tell them apart by their triggers
// alone.
std::vector<canned_completion> words(std::initializer_list<char const*> triggers) {
    return completion_testing::words(triggers, "fn");
}

}  // namespace

// The two checks, one millisecond before the delay and right at it, pin the exact time, which
// works because the clock moves only when the test advances it. An ordinary word asks after 50 ms;
// a dot asks after 250 ms and marks the request as only likely to be wanted.
TEST(auto_complete_handler, typing_asks_after_the_delay_and_later_for_a_likely_opening) {
    struct row {
        char const* typed;
        int delay_ms;
        bool likely;
    };
    row const rows[] = {{"pr", 50, false}, {"foo.", 250, true}};
    for (row const& r : rows) {
        SCOPED_TRACE(r.typed);
        completion_rig rig(words({"print", "private"}));
        // Keys are sent one by one, as each must count as typing. No time passes between them, so
        // in "foo." the dot's longer delay takes over from the letters': at 249 ms nothing has
        // been asked, though a letter alone would have asked at 50.
        for (char const* key = r.typed; *key; ++key) rig.type(std::string(1, *key).c_str());
        rig.advance(r.delay_ms - 1);
        EXPECT_TRUE(rig.plugins->requests.empty());
        EXPECT_EQ(rig.state(), auto_complete_handler::idle);
        rig.advance(1);
        // The assertion must stop the test here, because the next line reads the first request.
        ASSERT_EQ(rig.plugins->requests.size(), 1u);
        EXPECT_EQ(rig.plugins->requests[0].likely, r.likely);
    }
}

TEST(auto_complete_handler, a_delayed_request_is_dropped_when_the_text_changed_or_the_focus_went) {
    completion_rig edited(words({"print"}));
    edited.type("p");
    edited.advance(20);
    // The change comes 20 ms into a delay of 50 and goes straight to the buffer, not through
    // typing. It therefore makes the waiting request stale without starting a new one, and the
    // next 100 ms would show it if it still ran.
    edited.buffer->insert(0, U"x", true, true);
    edited.advance(100);
    EXPECT_TRUE(edited.plugins->requests.empty());

    completion_rig unfocused(words({"print"}));
    unfocused.type("p");
    // The text is as it was when the key was typed, so here only the lost focus can be what drops
    // the request.
    unfocused.blur();
    unfocused.advance(100);
    EXPECT_TRUE(unfocused.plugins->requests.empty());
}

TEST(auto_complete_handler, typing_opens_the_list_and_a_space_closes_it) {
    completion_rig rig(words({"print", "private"}));
    rig.type("p");
    rig.type("r");
    rig.advance(50);
    EXPECT_TRUE(rig.active());
    bool visible = false;
    // The query is used twice, with the list open and after it has closed, so that only the state
    // of the list differs between the two answers.
    context_query query;
    query.key = substring("auto_complete_visible");
    query.operand = value::make_bool(true);
    // Two results come back: the return value says whether the key belongs to the list at all, and
    // the answer itself is written through the pointer. After the space the first is still true
    // while the second is false.
    EXPECT_TRUE(rig.control->completion().answers_context(query, &visible));
    EXPECT_TRUE(visible);

    rig.type(" ");
    EXPECT_EQ(rig.state(), auto_complete_handler::idle);
    EXPECT_TRUE(rig.control->completion().answers_context(query, &visible));
    EXPECT_FALSE(visible);
    EXPECT_EQ(rig.text(), "pr ");
}

TEST(auto_complete_handler, the_list_closes_when_its_one_row_is_the_typed_text) {
    completion_rig rig(words({"print", "prince"}));
    rig.type("p");
    rig.type("r");
    rig.advance(50);
    ASSERT_TRUE(rig.active());
    // Both words still fit "pri" and "prin", so the list stays open for two more keys. The "t"
    // leaves only "print", which is what the text already says, and a list with nothing to add
    // closes.
    rig.type("i");
    rig.type("n");
    rig.type("t");
    EXPECT_FALSE(rig.active());
    EXPECT_EQ(rig.text(), "print");
}

TEST(auto_complete_handler, an_explicit_request_that_finds_nothing_says_so_or_types_its_default) {
    completion_rig nothing({});
    // The last argument is what to type when nothing is found. It is empty here, so the user gets
    // a message instead; with a tab, as in the next case, the tab goes into the text and the
    // status stays empty.
    nothing.control->show_auto_complete(false, auto_complete_include_snippets, "");
    nothing.settle();
    EXPECT_EQ(nothing.status(), "No available completions");
    EXPECT_FALSE(nothing.active());

    completion_rig fallback({});
    fallback.control->show_auto_complete(false, auto_complete_include_snippets, "\t");
    fallback.settle();
    EXPECT_EQ(fallback.text(), "\t");
    EXPECT_EQ(fallback.status(), "");

    // A request from typing that finds nothing stays silent.
    completion_rig typed({});
    typed.type("p");
    typed.advance(50);
    // The count proves that the query did run, so the empty status below means that a result of
    // nothing was kept quiet, not that nobody asked.
    EXPECT_EQ(typed.plugins->requests.size(), 1u);
    EXPECT_EQ(typed.status(), "");
}

TEST(auto_complete_handler, carets_after_different_prefixes_show_nothing) {
    completion_rig rig(words({"abc", "abcd"}), "ab abc");
    // In "ab abc" the carets stand after "ab" and after "abc". One list cannot complete both
    // words, so the plug-ins are not even asked, and the user is told as if nothing had been
    // found.
    rig.view->edit_selection() = SelectionSet({SelectionRegion(2, 2), SelectionRegion(6, 6)});
    rig.control->show_auto_complete(false, auto_complete_include_snippets, "");
    rig.settle();
    EXPECT_TRUE(rig.plugins->requests.empty());
    EXPECT_EQ(rig.status(), "No available completions");

    // The same prefix at both carets is one list.
    completion_rig same(words({"abc", "abcd"}), "ab ab");
    same.view->edit_selection() = SelectionSet({SelectionRegion(2, 2), SelectionRegion(5, 5)});
    same.control->show_auto_complete(false, auto_complete_include_snippets, "");
    same.settle();
    ASSERT_EQ(same.plugins->requests.size(), 1u);
    // One request carries both carets. The offsets 2 and 5 are the ends of the two words in "ab
    // ab".
    EXPECT_EQ(same.plugins->requests[0].locations, (std::vector<int64_t>{2, 5}));
    EXPECT_TRUE(same.active());
}

TEST(auto_complete_handler, results_asking_for_it_query_again_on_every_key) {
    for (uint32_t flags : {0u, uint32_t(requery_on_typing)}) {
        SCOPED_TRACE(flags);
        completion_rig rig(words({"print", "private", "prince"}));
        // The flags travel with the results, so they have to be set before the first request is
        // answered.
        rig.plugins->flags = flags;
        rig.type("p");
        rig.type("r");
        rig.advance(50);
        ASSERT_TRUE(rig.active());
        rig.type("i");
        rig.settle();
        EXPECT_TRUE(rig.active());
        if (flags == 0) {
            // Without the flag the next key only filters the rows already at hand, so no second
            // request is made.
            EXPECT_EQ(rig.plugins->requests.size(), 1u);
            continue;
        }
        ASSERT_EQ(rig.plugins->requests.size(), 2u);
        // The second request tells apart what stands before the caret now, "pri", and the prefix
        // that the list was first asked with, "pr".
        EXPECT_EQ(rig.plugins->requests[1].current_prefix, "pri");
        EXPECT_EQ(rig.plugins->requests[1].query_prefix, "pr");
        EXPECT_FALSE(rig.plugins->requests[1].likely);
    }
}

// The flag given to commit decides whether the history may learn, but it is not enough on its own:
// the user must also have moved to a row. A commit of the row that was highlighted by itself
// teaches nothing.
TEST(auto_complete_handler, history_learns_only_what_the_user_picked) {
    std::vector<canned_completion> entries = words({"print", "private"});
    // The snippet differs from the words in its origin, and that decides what the history stores
    // for it: the trigger, a tab and the annotation, here "prop\tproperty".
    canned_completion snippet;
    snippet.trigger = "prop";
    snippet.annotation = "property";
    snippet.completion = "prop ${1:name}";
    snippet.format = completion_format_snippet;
    snippet.origin = completion_from_snippet_file;
    entries.push_back(snippet);

    completion_rig rig(entries);
    rig.type("p");
    rig.type("r");
    rig.advance(50);
    ASSERT_TRUE(rig.active());
    // The text stays as typed, so every commit sees the same typed word.
    rig.buffer->read_only = true;
    rig.handler().commit(true);
    EXPECT_TRUE(rig.history.empty());

    // Picking a row: the pair is the typed word and the row's trigger (with
    // its annotation for a snippet).
    auto_complete_source* source = rig.handler().shown_source();
    ASSERT_NE(source, nullptr);
    auto_complete_handler& handler = rig.handler();
    std::vector<std::string> picked;
    for (int row = 0; row < source->row_count(); ++row) {
        handler.select_next();
        // The row is read back from the source and not taken from the loop counter, because
        // select_next decides where the highlight goes. A row is also not an index into the
        // results: entry_of_row translates it, since filtering and ranking stand between the two.
        completion_entry const& entry = handler.result_entries()[source->entry_of_row(source->selected_row())];
        unsigned long const pairs = rig.history.size();
        // The newest value is kept along with the count, as a pair could be replaced or moved to
        // the front without changing the size. The history may still be empty on the first pass,
        // so at(0) is read only when there is a pair.
        std::string const newest = pairs ? rig.history.at(0).value : std::string();
        handler.commit(false);
        EXPECT_EQ(rig.history.size(), pairs);
        EXPECT_EQ(pairs ? rig.history.at(0).value : std::string(), newest);
        handler.commit(true);
        ASSERT_FALSE(rig.history.empty());
        EXPECT_EQ(rig.history.at(0).key, "pr");
        // The condition goes by the origin of the entry, the same thing that tells the snippet
        // from the words above.
        std::string const expected = entry.origin == completion_from_snippet_file
                                         ? entry.trigger_text().str() + "\t" + entry.annotation_text().str()
                                         : entry.trigger_text().str();
        EXPECT_EQ(rig.history.at(0).value, expected);
        picked.push_back(rig.history.at(0).value);
    }
    // Without this check the loop could pass while never reaching the snippet, and the form with
    // the annotation would go untested.
    EXPECT_NE(std::find(picked.begin(), picked.end(), "prop\tproperty"), picked.end());
}

TEST(auto_complete_handler, moving_by_lines_works_the_list_and_falls_through_at_its_ends) {
    // The line "x" above the typed word gives the carets somewhere to go when the up key falls
    // through to the view.
    completion_rig rig(words({"print", "private", "prince"}), "x\n");
    rig.type("p");
    rig.type("r");
    rig.advance(50);
    ASSERT_TRUE(rig.control->auto_complete_shown());
    auto_complete_handler& handler = rig.handler();
    int const rows = handler.shown_source()->row_count();
    ASSERT_EQ(rows, 3);
    // This is a copy, so it keeps the place after "pr" while the view's own selection moves on. It
    // serves both to compare against and to put the carets back.
    SelectionSet const carets = rig.view->selection();
    char const* const down = R"({"by":"lines","forward":true})";
    char const* const up = R"({"by":"lines","forward":false})";
    // Up from the first row, before the user moved: the carets move, and
    // the list, left behind, closes.
    ASSERT_TRUE(rig.control->run_command("move", test_support::json(up), nullptr));
    EXPECT_NE(rig.view->selection(), carets);
    EXPECT_FALSE(rig.control->auto_complete_shown());
    // Back after the typed word, asked again.
    rig.view->edit_selection() = carets;
    // Setting the selection does not bring the list back by itself, so it is asked for again. The
    // row count is then checked, since the loop below relies on it.
    rig.control->show_auto_complete(false, auto_complete_include_snippets, "");
    rig.settle();
    ASSERT_TRUE(rig.control->auto_complete_shown());
    ASSERT_EQ(handler.shown_source()->row_count(), rows);

    // The first row is highlighted when the list opens, so the count starts at 1: the first press
    // goes to row 1 and the second to row 2, the last of three. The carets must not move, as the
    // list has taken the key.
    for (int row = 1; row < rows; ++row) {
        ASSERT_TRUE(rig.control->run_command("move", test_support::json(down), nullptr));
        EXPECT_EQ(handler.shown_source()->selected_row(), row);
        EXPECT_EQ(rig.view->selection(), carets);
    }
    EXPECT_TRUE(handler.is_last_row_selected());
    EXPECT_TRUE(handler.is_user_selected());
    // At the last row after moving, the list keeps the key and stays put.
    ASSERT_TRUE(rig.control->run_command("move", test_support::json(down), nullptr));
    EXPECT_EQ(handler.shown_source()->selected_row(), rows - 1);
    EXPECT_EQ(rig.view->selection(), carets);
    ASSERT_TRUE(rig.control->run_command("move", test_support::json(up), nullptr));
    // From row 2 the up key goes to row 1 and no longer falls through as it did at the start,
    // because the highlight is not on the first row.
    EXPECT_EQ(handler.shown_source()->selected_row(), rows - 2);
}

TEST(auto_complete_handler, results_after_a_hide_or_a_newer_request_change_nothing) {
    completion_rig hidden(words({"print", "private"}));
    // The answer now takes 30 ms. The request leaves at 50 ms, when the typing delay is over, so
    // the state is still querying when the list is hidden, and the answer comes only afterwards.
    hidden.plugins->delay_ms = 30;
    hidden.type("p");
    hidden.type("r");
    hidden.advance(50);
    ASSERT_EQ(hidden.state(), auto_complete_handler::querying);
    hidden.control->hide_auto_complete();
    hidden.advance(100);
    EXPECT_EQ(hidden.state(), auto_complete_handler::idle);
    EXPECT_EQ(hidden.text(), "pr");

    // A second request replaces the first: only its answer counts.
    completion_rig twice(words({"print", "private"}));
    twice.plugins->delay_ms = 30;
    // The text is inserted directly and the caret placed by hand. Typing would start a delayed
    // request of its own, and the test needs exactly the two that it makes itself.
    twice.buffer->insert(0, U"pr", true, true);
    twice.view->edit_selection() = SelectionSet(SelectionRegion(2, 2));
    twice.control->show_auto_complete(false, auto_complete_include_snippets, "");
    twice.advance(10);
    // The entries are changed between the two requests, so the rows shown at the end tell whose
    // answer was used: a single "prance" can only be the second one's.
    twice.plugins->entries = words({"prance"});
    twice.control->show_auto_complete(false, auto_complete_include_snippets, "");
    twice.advance(100);
    ASSERT_TRUE(twice.active());
    auto_complete_source* source = twice.handler().shown_source();
    ASSERT_EQ(source->row_count(), 1);
    EXPECT_EQ(twice.handler().result_entries()[source->entry_of_row(0)].trigger_text(),
              substring("prance"));
    EXPECT_EQ(twice.text(), "pr");
}

TEST(auto_complete_handler, a_request_for_newer_text_waits_for_the_running_query_to_find_nothing) {
    for (bool finds_something : {false, true}) {
        SCOPED_TRACE(finds_something);
        completion_rig rig(finds_something ? words({"print", "private"}) : std::vector<canned_completion>(), "p");
        // The answer has to take longer than the typing delay of 50 ms, or there would be no time
        // in which a newer request meets a running query.
        rig.plugins->delay_ms = 100;
        rig.control->show_auto_complete(false, auto_complete_include_snippets, "");
        rig.advance(1);
        ASSERT_EQ(rig.state(), auto_complete_handler::querying);
        // Typing while the query runs asks again for the newer text: the
        // request is parked, not run over the running query.
        rig.type("r");
        // By now 61 ms have passed: the delay after the "r" is over, but the first answer is still
        // to come at about 100. The newer request was therefore due and had to wait, which is why
        // only one is counted.
        rig.advance(60);
        EXPECT_EQ(rig.plugins->requests.size(), 1u);
        // This is long enough for the first answer and, where nothing was found, for the second
        // query that follows it.
        rig.advance(200);
        // Only a query that found nothing lets the parked request run.
        ASSERT_EQ(rig.plugins->requests.size(), finds_something ? 1u : 2u);
        if (finds_something) {
            EXPECT_TRUE(rig.active());
        } else {
            EXPECT_EQ(rig.plugins->requests[1].current_prefix, "pr");
        }
    }
}

// The text decides whether a commit leads to a new list: a separator such as the dot must stand
// before the caret, and a space or another separator after it. "foo. x" with the caret at 4,
// between the dot and the space, asks again, while "foo.x" at the same offset does not, as a
// letter follows.
TEST(auto_complete_handler, committing_opens_a_new_list_where_the_text_before_the_caret_asks_for_one) {
    struct row {
        char const* name;
        char const* text;
        int64_t caret;
        char const* settings;
        bool reopens;
        // Read only for rows that reopen. The dot by itself makes a likely request, but once the
        // settings name it as a trigger the request is a plain one.
        bool likely;
    };
    row const rows[] = {
        {"after a separator, before a space", "foo. x", 4, "{}", true, true},
        {"after a separator, before a separator", "foo.)", 4, "{}", true, true},
        {"a trigger for the separator asks plainly", "foo. x", 4, R"({"auto_complete_triggers":[{"characters":"."}]})",
         true, false},
        {"the end of the text does not count", "foo.", 4, "{}", false, false},
        {"after a letter", "foo x", 3, "{}", false, false},
        {"before a letter", "foo.x", 4, "{}", false, false},
        {"after a newline", "foo\n x", 4, "{}", false, false},
        {"where the selector does not match", "# foo. x", 6, "{}", false, false},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        completion_rig rig(words({"print"}), r.text);
        // The parsed value is kept in a variable because the loop runs over the object inside it.
        // A temporary could be gone before the first pass.
        value const settings = test_support::json(r.settings);
        for (auto const& [key, v] : settings.as_object()) rig.set(std::string(key).c_str(), v);
        rig.view->edit_selection() = SelectionSet(SelectionRegion(r.caret, r.caret));
        // No list is open at this point and nothing has been typed, so a request seen afterwards
        // can only come from what the commit does with the text around the caret.
        rig.control->commit_completion();
        rig.settle();
        ASSERT_EQ(rig.plugins->requests.size(), r.reopens ? 1u : 0u);
        if (r.reopens) {
            EXPECT_EQ(rig.plugins->requests[0].likely, r.likely);
        }
    }

    // Without the focus the list only closes.
    completion_rig unfocused(words({"print"}), "foo. x");
    unfocused.view->edit_selection() = SelectionSet(SelectionRegion(4, 4));
    // The text and caret are those of the first row, which does reopen, so the missing focus alone
    // accounts for the empty requests.
    unfocused.blur();
    unfocused.control->commit_completion();
    unfocused.settle();
    EXPECT_TRUE(unfocused.plugins->requests.empty());
}

TEST(auto_complete_handler, mini_mode_previews_without_opening_the_popup) {
    completion_rig rig(words({"print", "private"}));
    rig.set("mini_auto_complete", value::make_bool(true));
    rig.type("p");
    rig.type("r");
    rig.advance(50);
    // The state stops at built and does not go on to visible: the popup has been made, so there is
    // something to preview with, but it is not open.
    EXPECT_EQ(rig.state(), auto_complete_handler::built);
    ASSERT_NE(rig.listing().made_popup, nullptr);
    EXPECT_FALSE(rig.listing().made_popup->open);
    context_query primed;
    primed.key = substring("auto_complete_primed");
    // The answer starts as true, so that false below must have been written by the call and is not
    // just the initial value.
    bool answer = true;
    EXPECT_TRUE(rig.control->completion().answers_context(primed, &answer));
    EXPECT_FALSE(answer);

    // An explicit request is never a preview.
    completion_rig asked(words({"print", "private"}), "pr");
    // The setting is the same as above, so it is the explicit request that makes the list go all
    // the way to visible.
    asked.set("mini_auto_complete", value::make_bool(true));
    asked.control->show_auto_complete(false, auto_complete_include_snippets, "");
    asked.settle();
    EXPECT_EQ(asked.state(), auto_complete_handler::visible);
}

TEST(auto_complete_handler, the_commit_command_inserts_the_highlighted_row_and_closes_the_list) {
    completion_rig rig(words({"print", "private"}));
    rig.type("p");
    rig.type("r");
    rig.advance(50);
    ASSERT_TRUE(rig.active());
    auto_complete_handler& handler = rig.handler();
    // Moving the highlight counts as the user's choice. Without it, the commit would not reach the
    // history, which is checked below.
    handler.select_next();
    auto_complete_source* source = handler.shown_source();
    // The trigger is copied into a string of its own before the commit, because committing closes
    // the list and the entry should not be relied on after that.
    std::string const chosen =
        handler.result_entries()[source->entry_of_row(source->selected_row())].trigger_text().str();
    ASSERT_TRUE(rig.control->run_command("commit_completion", value(), nullptr));
    EXPECT_EQ(rig.text(), chosen);
    EXPECT_EQ(rig.state(), auto_complete_handler::idle);
    // The history was empty before, so a size of one shows that the command taught it once. The
    // key is the word as typed, "pr", not the text that replaced it.
    ASSERT_EQ(rig.history.size(), 1u);
    EXPECT_EQ(rig.history.at(0).key, "pr");
    EXPECT_EQ(rig.history.at(0).value, chosen);
}
