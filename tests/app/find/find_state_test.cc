// The find state: options synced from the chosen ones, highlights of every
// match with their size limits and notes, scroll marks and their limit, the
// find area kept while linked, the session form and its damaged members,
// and a differential run of the highlights against Python's re.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/find/find_state.h"
#include "core/json_writer.h"
#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "tests/app/find/find_rig.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "ui/commands/command.h"

namespace {

using namespace find_testing;

// Builds the state without the rig, over empty settings, so what is read back are built-in
// defaults. The chosen options and the active ones are compared one by one with default_value, and
// the two sets have to start out equal.
TEST(FindState, a_new_state_has_the_defaults_and_nothing_linked) {
    SP<find_state> state(new find_state(SP<settings>(new settings)));
    for (int i = 0; i < find_options::count; ++i) {
        EXPECT_EQ(state->options.is(i), find_options::default_value(i)) << find_options::key(i);
        EXPECT_EQ(state->active_options.is(i), find_options::default_value(i)) << find_options::key(i);
    }
    EXPECT_TRUE(state->pattern.current().empty());
    EXPECT_TRUE(state->find_history.empty());
    EXPECT_EQ(state->text_control(), nullptr);
    // Operations without a control do nothing.
    state->pattern.set(U"x", false);
    // With no control linked these must return quietly. The pattern is set to "x" first, so that
    // find_next has something to search for and the empty history below shows that it stopped
    // early.
    state->find_next();
    state->find_under_expand(false);
    EXPECT_TRUE(state->find_history.empty());
}

TEST(FindState, chosen_options_reach_the_active_ones_at_once_except_use_gitignore) {
    SP<find_state> state(new find_state(SP<settings>(new settings)));
    // The state keeps two sets: options holds what the user chose, and active_options what
    // searches use. Setting a chosen option copies it over at once, without a call of
    // sync_options.
    state->options[find_options::regex].set(true, false);
    EXPECT_TRUE(state->active_options.is(find_options::regex));
    state->options[find_options::use_gitignore].set(false, false);
    // The chosen value is already false, but the active one keeps its default of true until
    // sync_options runs.
    EXPECT_TRUE(state->active_options.is(find_options::use_gitignore));
    state->sync_options();
    EXPECT_FALSE(state->active_options.is(find_options::use_gitignore));
    // The scroll marks read the chosen option only.
    state->options[find_options::scrollbar_highlights].set(false, false);
    state->sync_options();
    // Even an explicit sync leaves this option out, so the active copy stays at its default. Code
    // that wants the user's choice has to read options here.
    EXPECT_TRUE(state->active_options.is(find_options::scrollbar_highlights));
}

TEST(FindState, options_load_takes_booleans_by_key_and_ignores_the_rest) {
    find_options options;
    // Each member tests one rule: true and false are both taken, while the number 1 is not a
    // boolean and leaves whole_word at its default, false.
    options.load(test_support::json(R"({"regex": true, "wrap": false, "whole_word": 1, "select_text": false})"));
    EXPECT_TRUE(options.is(find_options::regex));
    EXPECT_FALSE(options.is(find_options::wrap));
    EXPECT_FALSE(options.is(find_options::whole_word));
    EXPECT_FALSE(options.is(find_options::select_text));
    options.load(test_support::json("[true]"));
    // A value that is not an object changes nothing, so the regex option loaded before is still
    // on.
    EXPECT_TRUE(options.is(find_options::regex));
}

TEST(FindState, toggle_commands_flip_the_chosen_options_in_their_order) {
    SP<find_state> state(new find_state(SP<settings>(new settings)));
    std::vector<command*> commands;
    // The commands are handed over as plain pointers that the caller owns, which is why the loop
    // below deletes each after using it.
    state->add_toggle_commands(&commands);
    std::vector<std::string> names;
    for (command* c : commands) names.push_back(c->name());
    // The order is part of what is checked, not just the set of names. There is no command for
    // select_text.
    EXPECT_EQ(names, (std::vector<std::string>{"toggle_in_selection", "toggle_regex", "toggle_case_sensitive",
                                               "toggle_whole_word", "toggle_reverse", "toggle_wrap",
                                               "toggle_highlight", "toggle_show_context", "toggle_use_buffer",
                                               "toggle_preserve_case", "toggle_use_gitignore",
                                               "toggle_scrollbar_highlights"}));
    for (command* c : commands) {
        std::string const name = c->name();
        int option = -1;
        for (int i = 0; i < find_options::count; ++i) {
            // The option is found through its key, so this also holds the command names to the
            // rule "toggle_" plus the key.
            if (name == std::string("toggle_") + find_options::key(i)) option = i;
        }
        // An unmatched name leaves -1, which must not reach the option lookup below.
        ASSERT_GE(option, 0) << name;
        bool const before = state->options.is(option);
        c->run(value());
        EXPECT_NE(state->options.is(option), before) << name;
        // The second run goes the other way, so a command that could only turn its option on, or
        // only off, would fail one of the two checks.
        c->run(value());
        EXPECT_EQ(state->options.is(option), before) << name;
        delete c;
    }
}

TEST(FindState, highlights_follow_the_pattern_options_and_buffer_while_a_panel_shows) {
    find_rig rig(U"a.b.c x.y");
    rig.state->pattern.set(U".", false);
    // Without a panel nothing is highlighted.
    rig.state->attach(rig.control.get(), false);
    // The control is linked, but the second argument is false, so there is no panel and the
    // pattern set above must not draw anything.
    EXPECT_FALSE(rig.has_region(find_region_name));
    rig.state->attach(rig.control.get(), true);
    // The dots of "a.b.c x.y" are at 1, 3 and 7. With regex off the pattern is plain text, so the
    // letters do not match.
    EXPECT_EQ(rig.region(find_region_name), (spans{{1, 2}, {3, 4}, {7, 8}}));
    EXPECT_EQ(find_named_region(rig.view(), find_region_name)->flags, find_match_draw_flags);
    // "." as a regex is never highlighted.
    rig.state->options[find_options::regex].set(true, false);
    EXPECT_FALSE(rig.has_region(find_region_name));
    rig.state->pattern.set(U"[a-c]", false);
    // As a regex the class matches the single letters at 0, 2 and 4, and the x and y near the end
    // stay out.
    EXPECT_EQ(rig.region(find_region_name), (spans{{0, 1}, {2, 3}, {4, 5}}));
    // An edit of the buffer is followed.
    rig.buffer().insert(0, U"c", true, true);
    // The text is now "ca.b.c x.y". The new c makes a match at 0 and pushes the others on by one.
    // The matches 0 to 1 and 1 to 2 touch, yet stay two regions and are not merged.
    EXPECT_EQ(rig.region(find_region_name), (spans{{0, 1}, {1, 2}, {3, 4}, {5, 6}}));
    rig.state->options[find_options::highlight].set(false, false);
    EXPECT_FALSE(rig.has_region(find_region_name));
    // Turned on again before the invalid pattern, so that the missing highlights below are due to
    // the pattern and not to this option.
    rig.state->options[find_options::highlight].set(true, false);
    // An invalid expression highlights nothing and says why.
    rig.state->pattern.set(U"(", false);
    EXPECT_FALSE(rig.has_region(find_region_name));
    EXPECT_FALSE(rig.state->highlight_note.current().empty());
}

TEST(FindState, the_selection_on_matches_is_noted_in_the_view) {
    find_rig rig(U"ab ab");
    // The selection covers the first "ab" exactly, so it is a match itself and the view's flag is
    // set once the panel is linked.
    rig.select({{0, 2}});
    rig.state->pattern.set(U"ab", false);
    rig.state->attach(rig.control.get(), true);
    EXPECT_TRUE(rig.view().find_matches_selection);
    rig.select({{0, 1}});
    // Setting the pattern makes the state look again: the selection now holds "a" and the pattern
    // is "b", so the flag has to go off.
    rig.state->pattern.set(U"b", false);
    EXPECT_FALSE(rig.view().find_matches_selection);
}

TEST(FindState, highlighting_stops_above_the_size_limits_and_says_so) {
    struct limit_case {
        char const* what;
        int64_t limit;
        int64_t regex_limit;
        bool regex;
        bool highlighted;
        char const* note;
    };
    // The text has 12 characters.
    std::vector<limit_case> const cases = {
        {"under both limits", 12, 12, true, true, ""},
        {"above the limit", 11, 0, false, false,
         "Matches not highlighted: the file has more than 11 characters"},
        {"no limit at 0", 0, 0, false, true, ""},
        {"no limit below 0", -5, 0, true, true, ""},
        {"a regex above its own limit", 0, 11, true, false,
         "Regex matches not highlighted: the file has more than 11 characters"},
        {"plain text ignores the regex limit", 0, 11, false, true, ""},
        {"the first limit holds for a regex too", 11, 100, true, false,
         "Matches not highlighted: the file has more than 11 characters"},
    };
    for (limit_case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a rig of its own, so no highlight or note is left over from the case
        // before.
        find_rig rig(U"ab ab ab ab ");
        rig.set_view_setting("find_highlight_matches_max_size", value::make_int(c.limit));
        rig.set_view_setting("find_regex_highlight_matches_max_size", value::make_int(c.regex_limit));
        rig.state->options[find_options::regex].set(c.regex, false);
        rig.state->pattern.set(U"ab", false);
        rig.state->attach(rig.control.get(), true);
        // The limits are inclusive: 12 characters pass a limit of 12 and fail one of 11, and 0 or
        // less means no limit. A regex has to pass both limits. Where it fails the first, the note
        // is the general one, as the last case shows.
        EXPECT_EQ(rig.has_region(find_region_name), c.highlighted);
        EXPECT_EQ(rig.state->highlight_note.current(), c.note);
        // Finding still works above the limits.
        rig.state->find_next();
        // The limits hold back the drawing alone. In cases with and without highlights the first
        // search selects the "ab" at 0.
        EXPECT_EQ(rig.selected(), (spans{{0, 2}}));
    }
}

TEST(FindState, scroll_marks_are_given_up_above_their_limit_and_follow_the_option) {
    find_rig rig(U"x\nx\nx\nx\n");
    // Exactly the number of matches in the text, so the marks are still shown and one more match
    // will pass the limit.
    rig.set_view_setting("find_scroll_highlights_limit", value::make_int(4));
    rig.state->pattern.set(U"x", false);
    rig.state->attach(rig.control.get(), true);
    // Must be asserted, because the next lines read the second mark.
    ASSERT_EQ(rig.recorder.marks.size(), 4u);
    double const line = rig.view().line_height().first;
    // The second x is the match from 2 to 3. Its mark begins at the top of the line holding its
    // start and ends one line height below the top of the line holding its end, so even a match on
    // one line gives a mark of some height.
    EXPECT_EQ(rig.recorder.marks[1].start, rig.view().text_to_layout(2).y);
    EXPECT_EQ(rig.recorder.marks[1].end, rig.view().text_to_layout(3).y + line);
    // The fifth match is one too many; the highlights stay.
    rig.buffer().insert(rig.buffer().size(), U"x", true, true);
    // Past the limit the marks are dropped altogether; showing the first four would suggest that
    // there are no matches further down.
    EXPECT_TRUE(rig.recorder.marks.empty());
    EXPECT_EQ(rig.region(find_region_name).size(), 5u);
    // A limit of 0 lifts it, so the five matches get their marks back once the highlights are
    // updated.
    rig.set_view_setting("find_scroll_highlights_limit", value::make_int(0));
    rig.state->update_highlights();
    EXPECT_EQ(rig.recorder.marks.size(), 5u);
    // The option is turned off in the chosen set, and the marks obey it without a sync, since the
    // active copy does not follow this option.
    rig.state->options[find_options::scrollbar_highlights].set(false, false);
    rig.state->update_highlights();
    EXPECT_TRUE(rig.recorder.marks.empty());
}

TEST(FindState, the_find_area_is_the_selection_when_linked_and_goes_with_the_panel) {
    find_rig rig(U"one one one");
    rig.select({{4, 11}});
    rig.state->pattern.set(U"one", false);
    rig.state->attach(rig.control.get(), true);
    // The selection is recorded as the find area on linking, even though in_selection is off. The
    // area is then kept with flags of 0 and takes no part in the search until the option is turned
    // on.
    EXPECT_EQ(rig.region(find_area_region_name), (spans{{4, 11}}));
    EXPECT_EQ(find_named_region(rig.view(), find_area_region_name)->flags, 0u);
    rig.state->options[find_options::in_selection].set(true, false);
    EXPECT_EQ(find_named_region(rig.view(), find_area_region_name)->flags, find_area_draw_flags);
    // The matches in the text are at 0, 4 and 8. The first lies outside the area from 4 to 11 and
    // loses its highlight.
    EXPECT_EQ(rig.region(find_region_name), (spans{{4, 7}, {8, 11}}));
    // Linking again the same way keeps the old area.
    rig.select({{0, 3}});
    rig.state->attach(rig.control.get(), true);
    // The same control and the same second argument, so nothing is linked anew. Were the area
    // taken from the selection each time, it would now shrink to 0 to 3.
    EXPECT_EQ(rig.region(find_area_region_name), (spans{{4, 11}}));
    // Hiding the panel takes the highlights and the area away.
    rig.state->attach(nullptr, false);
    EXPECT_FALSE(rig.has_region(find_region_name));
    EXPECT_FALSE(rig.has_region(find_area_region_name));
    EXPECT_TRUE(rig.recorder.marks.empty());
    // Nor does the unlinked state follow the buffer any more.
    rig.buffer().insert(0, U"one ", true, true);
    // The inserted text contains a match, so a state still listening to the buffer would bring the
    // highlights back here.
    EXPECT_FALSE(rig.has_region(find_region_name));
}

TEST(FindState, the_session_form_round_trips_options_and_histories) {
    SP<find_state> state(new find_state(SP<settings>(new settings)));
    state->options[find_options::regex].set(true, false);
    state->options[find_options::use_buffer].set(false, false);
    // Set to the opposite of its default, so that the check after restoring can tell a saved value
    // from a default one.
    state->options[find_options::select_text].set(false, false);
    state->pattern.set(U"first", false);
    state->add_pattern_to_history();
    state->pattern.set(U"second", false);
    state->add_pattern_to_history();
    // An empty replacement is meaningful, as it deletes the matches, so it goes into its history.
    // An empty pattern does not get into the other one.
    state->replace_pattern.set(U"", false);
    state->add_replacement_to_history();
    value const saved = state->to_value();
    value_map const& members = saved.as_object();
    // select_text is left out of the saved form, and use_buffer is saved under the key
    // "use_buffer2", so the saved keys are not quite the option keys.
    EXPECT_EQ(members.count("select_text"), 0u);
    ASSERT_EQ(members.count("use_buffer2"), 1u);
    EXPECT_FALSE(members.at("use_buffer2").as_bool());

    SP<find_state> restored(new find_state(SP<settings>(new settings)));
    restored->from_value(saved);
    for (int i = 0; i < find_options::count; ++i) {
        // Not saved, so the two states are expected to differ here; the check after the loop
        // covers it.
        if (i == find_options::select_text) continue;
        EXPECT_EQ(restored->options.is(i), state->options.is(i)) << find_options::key(i);
    }
    EXPECT_TRUE(restored->options.is(find_options::select_text));
    // Restoring has to reach the active options too, or the first search after a restart would run
    // with the defaults.
    EXPECT_TRUE(restored->active_options.is(find_options::regex));
    // The pattern has no member of its own to come back from: it is the newest entry of the find
    // history. "second" was added last, so it is at the front and "first" at index 1.
    EXPECT_EQ(restored->pattern.current(), U"second");
    ASSERT_EQ(restored->find_history.size(), 2);
    EXPECT_EQ(restored->find_history.at(1), "first");
    // The empty replacement is kept in its history.
    EXPECT_EQ(restored->replace_history.size(), 1);
    // Saving the restored state again must give the same value, which catches members that are
    // written but not read back.
    EXPECT_EQ(restored->to_value(), saved);
}

TEST(FindState, a_damaged_session_keeps_what_it_can) {
    SP<find_state> state(new find_state(SP<settings>(new settings)));
    state->from_value(test_support::json(
        R"({"find_history": ["good", 7, {"x": 1}, "older"], "regex": "yes", "wrap": false, "case_sensitive": true})"));
    // The number and the object in the list are skipped one by one. "good" and "older" survive in
    // their order, and the first becomes the pattern.
    EXPECT_EQ(state->find_history.size(), 2);
    EXPECT_EQ(state->pattern.current(), U"good");
    EXPECT_TRUE(state->replace_pattern.current().empty());
    // "yes" is a string and not a boolean, so the option stays at its default, while the valid
    // members beside it are still taken.
    EXPECT_FALSE(state->options.is(find_options::regex));
    EXPECT_FALSE(state->options.is(find_options::wrap));
    EXPECT_TRUE(state->options.is(find_options::case_sensitive));
    state->from_value(test_support::json("[1, 2]"));
    // A session that is no object at all is ignored as a whole and does not clear what was loaded
    // before.
    EXPECT_EQ(state->pattern.current(), U"good");
    // More than 128 entries keep the newest 128.
    std::string many = "{\"find_history\": [";
    // Builds the entries p0 to p199. The list is newest first, so p0 has to stay in front and the
    // entries from p128 on are dropped.
    for (int i = 0; i < 200; ++i) many += (i ? ",\"p" : "\"p") + std::to_string(i) + "\"";
    state->from_value(test_support::json((many + "]}").c_str()));
    EXPECT_EQ(state->find_history.size(), 128);
    EXPECT_EQ(state->find_history.front(), "p0");
    // An empty pattern is never added.
    state->pattern.set(U"", false);
    state->add_pattern_to_history();
    // Had the empty pattern been added, it would stand in front of p0.
    EXPECT_EQ(state->find_history.front(), "p0");
}

TEST(FindState, highlights_match_python_re_over_random_texts) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    // A fixed seed, so each run makes the same texts and a failure can be repeated.
    std::mt19937 random(99);
    // Chosen for the hard places: letters in both cases, an underscore that counts as part of a
    // word, line ends, and accented letters that take two bytes in UTF-8 but are one character in
    // the buffer.
    char const* const pieces[] = {"ab", "Ab", "AB", "b", "a", " ", "_", "-", "\n", "ab_", "é", "É"};
    // "b-" tests whole words where the pattern ends in a character outside words: "b-a" holds a
    // match, as there is a word boundary between the hyphen and the a, but "b- " holds none.
    std::vector<std::string> patterns = {"ab", "a", "b a", "AB", "É", "b-", "_"};
    struct run {
        std::string text;
        std::string pattern;
        bool case_sensitive;
        bool whole_word;
    };
    std::vector<run> runs;
    for (int i = 0; i < 60; ++i) {
        run r;
        int const length = 5 + static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k) r.text += pieces[random() % std::size(pieces)];
        r.pattern = patterns[random() % patterns.size()];
        r.case_sensitive = random() % 2;
        r.whole_word = random() % 2;
        runs.push_back(r);
    }
    std::string input;
    for (run const& r : runs) {
        value line;
        value_map& m = line.set_object();
        m["text"] = value(substring(r.text));
        m["pattern"] = value(substring(r.pattern));
        m["case"] = value::make_bool(r.case_sensitive);
        m["word"] = value::make_bool(r.whole_word);
        string_buffer json;
        // The script reads one case a line. JSON escapes the line ends inside a text, so a text
        // with several lines still takes up one line of input.
        write_value(line, &json);
        input += std::string(json.c_str()) + "\n";
    }
    // Offsets in code points, as the buffer counts them.
    std::string const script = R"(
import json, re, sys
for line in sys.stdin:
    r = json.loads(line)
    p = re.escape(r["pattern"])
    if r["word"]:
        p = r"\b" + p + r"\b"
    flags = 0 if r["case"] else re.IGNORECASE
    print(json.dumps([[m.start(), m.end()] for m in re.finditer(p, r["text"], flags)]))
)";
    // One Python process answers for the 60 cases. It prints one line for each, in the order of
    // the input, so the loop below can read the two side by side.
    std::istringstream expected(test_support::run_python(script, input));
    for (run const& r : runs) {
        std::string line;
        std::getline(expected, line);
        SCOPED_TRACE(r.text + " / " + r.pattern);
        find_rig rig(convert_utf8_to_utf32(r.text));
        rig.state->options[find_options::case_sensitive].set(r.case_sensitive, false);
        rig.state->options[find_options::whole_word].set(r.whole_word, false);
        rig.state->pattern.set(convert_utf8_to_utf32(r.pattern), false);
        rig.state->attach(rig.control.get(), true);
        // Builds the list in the very form json.dumps prints, with a comma and a space between
        // items, so the strings can be compared directly. The size test tells whether a pair has
        // been written already; no matches give "[]".
        std::string got = "[";
        for (auto [a, b] : rig.region(find_region_name))
            got += (got.size() > 1 ? ", [" : "[") + std::to_string(a) + ", " + std::to_string(b) + "]";
        EXPECT_EQ(got + "]", line);
    }
}

}  // namespace

namespace {

using namespace find_testing;

TEST(FindState, a_catastrophic_regex_gives_up_and_the_note_says_why) {
    // The 300 x can be split between the nested repeats in a vast number of ways, and with no y in
    // the text each way fails. A backtracking matcher would try them practically without end, so
    // the search has to stop by itself.
    find_rig rig(std::u32string(300, U'x') + U"z");
    rig.state->options[find_options::regex].set(true, false);
    rig.state->pattern.set(U"(x+x+)+y", false);
    rig.state->attach(rig.control.get(), true);
    EXPECT_FALSE(rig.has_region(find_region_name));
    EXPECT_FALSE(rig.state->highlight_note.current().empty());
    rig.state->find_next();
    EXPECT_FALSE(rig.state->last_find_found());
    // The same failure is reported in two places: the note beside the panel and the status message
    // of a search by command carry the same text.
    EXPECT_EQ(rig.status(), rig.state->highlight_note.current());
}

}  // namespace

namespace {

using namespace find_testing;

TEST(FindState, a_pattern_of_megabytes_finds_nothing_and_loses_nothing) {
    find_rig rig(U"short text\n");
    // 2097152 characters, far longer than the text, so no match is possible and the point is how
    // the size is handled.
    std::u32string const huge(2 * 1024 * 1024, U'q');
    rig.state->pattern.set(huge, false);
    rig.state->attach(rig.control.get(), true);
    EXPECT_FALSE(rig.has_region(find_region_name));
    rig.state->find_next();
    EXPECT_FALSE(rig.state->last_find_found());
    rig.state->options[find_options::regex].set(true, false);
    // The same pattern once more as a regex. Whether or not an expression of this size can be
    // compiled, the text must come out unchanged.
    rig.state->replace_all();
    EXPECT_EQ(rig.text(), "short text\n");
    // Histories leave out entries of 64 KiB or more when saved.
    value const saved = rig.state->to_value();
    // The member itself is still written, as an empty list; only the entries that are too long are
    // left out.
    EXPECT_TRUE(saved.as_object().at("find_history").as_array().empty());
}

}  // namespace

namespace {

using namespace find_testing;

TEST(FindState, by_default_the_marks_vanish_at_the_8193rd_match_and_the_highlights_stay) {
    std::u32string text;
    // Exactly 8192 matches, each followed by a space. No limit is set in the view, so the built-in
    // one applies, and this count is the last that still gets marks.
    for (int i = 0; i < 8192; ++i) text += U"x ";
    find_rig rig(text);
    rig.state->pattern.set(U"x", false);
    rig.state->attach(rig.control.get(), true);
    EXPECT_EQ(rig.recorder.marks.size(), 8192u);
    rig.buffer().insert(rig.buffer().size(), U"x", true, true);
    EXPECT_TRUE(rig.recorder.marks.empty());
    // The limit on marks does not touch the highlights: the x added at the end is highlighted
    // along with the rest.
    EXPECT_EQ(rig.region(find_region_name).size(), 8193u);
}

}  // namespace

namespace {

using namespace find_testing;

// Every match of the pattern in the text, by Python's re, as "[[a, b], ...]"
// in code points.
std::string python_matches(std::string const& text, std::string const& pattern, bool case_sensitive,
                           bool whole_word) {
    // The pattern and the flags go in as arguments, while the text, which can be a megabyte, goes
    // through standard input. It is read as bytes and decoded as UTF-8, so neither the locale nor
    // a translation of line ends can shift the offsets.
    std::string const script = R"(
import json, re, sys
p = re.escape(sys.argv[1])
if sys.argv[3] == "1":
    p = r"\b" + p + r"\b"
flags = 0 if sys.argv[2] == "1" else re.IGNORECASE
text = sys.stdin.buffer.read().decode("utf-8")
print(json.dumps([[m.start(), m.end()] for m in re.finditer(p, text, flags)]))
)";
    std::string out = test_support::run_python(script, text, {pattern, case_sensitive ? "1" : "0", whole_word ? "1" : "0"});
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // The line end that print adds is gone by now, so the result can be compared with listed() as
    // it is.
    return out;
}

// Where two long texts part, with a little of each, or empty when equal.
std::string where_they_differ(std::string const& got, std::string const& wanted) {
    if (got == wanted) return std::string();
    size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
    // Starts up to 40 characters before the difference, or at 0 when there are fewer: a difference
    // at 100 shows from 60 on. When one text is the beginning of the other, the difference is at
    // the shorter one's end, so from is within both and substr cannot throw.
    size_t const from = at > 40 ? at - 40 : 0;
    return "at " + std::to_string(at) + ": got ..." + got.substr(from, 80) + "... wanted ..." + wanted.substr(from, 80);
}

// Writes the regions in the form of python_matches, spaces included, so that equal matches give
// equal strings.
std::string listed(spans const& regions) {
    std::string out = "[";
    for (auto [a, b] : regions)
        out += (out.size() > 1 ? ", [" : "[") + std::to_string(a) + ", " + std::to_string(b) + "]";
    return out + "]";
}

TEST(FindState, changes_during_long_highlight_searches_end_with_the_matches_of_a_fresh_search) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    // A fixed seed again, so that the text of a million bytes, and with it the length of the
    // searches, is the same in each run.
    std::mt19937 random(26);
    char const* const words[] = {"ab", "Ab", "AB", "abc", "a", " ", "_", "\n", "ab_", "é", "É", "b"};
    std::string text;
    while (text.size() < 1000000) text += words[random() % std::size(words)];
    find_rig rig(convert_utf8_to_utf32(text));
    // One window a turn, so that each pass takes several.
    rig.state->highlight_slice_us = 0;
    // Set before linking, so the first search is already case sensitive and the toggle in the list
    // below turns it off.
    rig.state->options[find_options::case_sensitive].set(true, false);
    rig.state->pattern.set(U"a", false);
    rig.state->attach(rig.control.get(), true);
    auto const run_turns = [](int turns) {
        // Each call runs what is due at that moment. A search under way puts its next part on the
        // queue, so a number of calls moves it on by steps without finishing it.
        for (int i = 0; i < turns; ++i) run_due_items(&px_main_work_queue());
    };
    auto const toggle = [&](int option) { rig.state->options[option].set(!rig.state->options.is(option), false); };
    auto const erase = [&](int64_t a, int64_t b) {
        SelectionRegion r(a, b);
        rig.buffer().erase(r);
    };
    // Each change comes while the search for the one before is under way.
    std::vector<std::function<void()>> const changes = {
        [&] { rig.state->pattern.set(U"ab", false); },
        [&] { rig.buffer().insert(200000, U"ab ab\nAB", true, true); },
        [&] { toggle(find_options::whole_word); },
        [&] { erase(10, 70000); },
        [&] { rig.state->pattern.set(U"abc", false); },
        [&] { rig.state->pattern.set(U"ab", false); },
        [&] { toggle(find_options::case_sensitive); },
        [&] { rig.buffer().insert(rig.buffer().size(), U" ab", true, true); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        ASSERT_TRUE(rig.state->highlights_pending()) << "before change " << i;
        // One, two or three turns by rotation, so the changes arrive at different depths of the
        // search. The checks before and after make sure that the search is not over yet, as a
        // change after its end would test nothing.
        run_turns(1 + static_cast<int>(i % 3));
        ASSERT_TRUE(rig.state->highlights_pending()) << "before change " << i;
        changes[i]();
    }
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !rig.state->highlights_pending(); }));
    // The state after the last change: the pattern is "ab" again, case_sensitive went from on to
    // off and whole_word from off to on. Python searches the text as the edits left it.
    std::string const expected = python_matches(rig.text(), "ab", false, true);
    spans const found = rig.region(find_region_name);
    EXPECT_EQ(where_they_differ(listed(found), expected), "");
    // More than 8192 matches mean no marks at all by the default limit; otherwise there is one for
    // each match.
    EXPECT_EQ(rig.recorder.marks.size(), found.size() > 8192 ? 0 : found.size());
    // The searches given up leave nothing behind that changes them later.
    run_turns(4);
    // Turns of the abandoned searches may still be queued, so a few more are run. Results of an
    // older pattern or text written late would show up as a difference here.
    EXPECT_EQ(where_they_differ(listed(rig.region(find_region_name)), expected), "");
}

TEST(FindState, a_search_under_way_goes_with_the_panel_and_with_the_state) {
    std::u32string text;
    // 40000 lines of seven characters, 280000 in all, too much for the single window that a slice
    // of 0 allows in a turn, so the search is still pending after linking.
    for (int i = 0; i < 40000; ++i) text += U"word x\n";
    {
        find_rig rig(text);
        rig.state->highlight_slice_us = 0;
        rig.state->pattern.set(U"x", false);
        rig.state->attach(rig.control.get(), true);
        ASSERT_TRUE(rig.state->highlights_pending());
        // The same control but without the panel. That has to end the search at once, and the turn
        // still on the queue must not add highlights when it runs.
        rig.state->attach(rig.control.get(), false);
        EXPECT_FALSE(rig.state->highlights_pending());
        run_due_items(&px_main_work_queue());
        EXPECT_FALSE(rig.has_region(find_region_name));
        rig.state->attach(rig.control.get(), true);
        // Starts another search, so that the rig is destroyed at the end of the block with a turn
        // still waiting.
        ASSERT_TRUE(rig.state->highlights_pending());
    }
    // The state went with its search half done: its turns do nothing.
    EXPECT_GE(run_due_items(&px_main_work_queue()), 1);
}

}  // namespace
