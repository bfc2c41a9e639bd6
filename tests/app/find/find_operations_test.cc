// The find operations on a headless view: next and previous with wrap and
// reverse, whole word, case, regex, in selection, all, find under and its
// expansion over several carets, replace next and all with preserved case;
// each run inside a command's edit is one undo step, and the viewport
// follows the match.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/find/find_state.h"
#include "core/utf_conversions.h"
#include "tests/app/find/find_rig.h"

namespace {

using namespace find_testing;

// A test puts a text in a find_rig, links the find_state to the rig's control with attach, sets
// patterns and options, runs operations and compares the selection, text, status or regions. The
// second argument of attach says whether a panel shows: with one, the chosen options replace the
// active ones before a search, and without one, changes to the active options last. The table test
// gives each row a fresh rig, while the later tests run several calls on one rig because state
// carried between calls is what they check. Spans are start and end positions, equal for a caret.
enum operation { next, prev, all, under, under_prev, all_under, replace, replace_everything };

// There is no default branch, so an operation added to the enum without a case here would run
// nothing, and a row expecting no change would still pass.
void run_operation(find_state& state, operation op) {
    switch (op) {
    case next: state.find_next(); break;
    case prev: state.find_prev(); break;
    case all: state.find_all(); break;
    case under: state.find_under(); break;
    case under_prev: state.find_under_prev(); break;
    case all_under: state.find_all_under(); break;
    case replace: state.replace_next(); break;
    case replace_everything: state.replace_all(); break;
    }
}

// Rows fill the fields by position, so moving or inserting a field changes the meaning of every
// row.
struct operation_case {
    char const* what;
    std::u32string text;
    // The selection when the state is linked (the find area), then the one
    // the operation starts from.
    spans area;
    // This is set after the state is linked, so it moves the starting point without changing the
    // area that in_selection searches.
    spans selection;
    // The find-under rows leave this empty because those operations take their pattern from the
    // buffer.
    std::u32string pattern;
    std::u32string replacement;
    // Only the options listed here are set, by their find_options index; the others keep the rig's
    // defaults.
    std::vector<std::pair<int, bool>> chosen;
    operation op;
    // Rows for replace_everything leave this empty, and the loop does not compare it for them.
    spans expected_selection;
    // Empty means that the text must stay as it was, so a row can't use this field to expect an
    // emptied buffer.
    std::string expected_text;
};

TEST(FindOperations, each_operation_selects_and_replaces_as_its_options_say) {
    using o = find_options;
    // The words stand at 0-3, 4-7, 8-11 and 12-15, which are the spans the first rows expect.
    std::u32string const words = U"one two one two";
    // Some rows turn on a near miss. In "cat concat cats cat" a plain search would stop at 7-10
    // inside "concat", while whole word goes on to 16-19. With the area 4-11 of "one one one one"
    // and a start at 8-11, the next "one" at 12-15 lies outside, so the search wraps to 4-7. Under
    // a caret, "foo" skips "foobar" and gives 11-14, but the same word as a selection matches
    // inside it at 4-7. Replacing within 2-5 of "x x x x" changes the second and third x only.
    std::vector<operation_case> const cases = {
        {"next", words, {{0, 0}}, {{0, 0}}, U"two", U"", {}, next, {{4, 7}}, ""},
        {"next after a match skips it", words, {{0, 0}}, {{4, 7}}, U"two", U"", {}, next, {{12, 15}}, ""},
        {"next wraps", words, {{0, 0}}, {{12, 15}}, U"one", U"", {}, next, {{0, 3}}, ""},
        {"next without wrap stays", words, {{0, 0}}, {{12, 15}}, U"one", U"", {{o::wrap, false}}, next, {{12, 15}}, ""},
        {"next reversed searches backwards", words, {{0, 0}}, {{8, 8}}, U"one", U"", {{o::reverse, true}}, next,
         {{0, 3}}, ""},
        {"previous", words, {{0, 0}}, {{8, 8}}, U"one", U"", {}, prev, {{0, 3}}, ""},
        {"previous reversed searches forwards", words, {{0, 0}}, {{8, 8}}, U"one", U"", {{o::reverse, true}}, prev,
         {{8, 11}}, ""},
        {"previous wraps to the end", words, {{0, 0}}, {{0, 3}}, U"two", U"", {}, prev, {{12, 15}}, ""},
        {"whole word skips longer words", U"cat concat cats cat", {{0, 0}}, {{1, 1}}, U"cat", U"",
         {{o::whole_word, true}}, next, {{16, 19}}, ""},
        {"case sensitive", U"Cat cat", {{0, 0}}, {{0, 0}}, U"cat", U"", {{o::case_sensitive, true}}, next, {{4, 7}},
         ""},
        {"case insensitive", U"Cat cat", {{0, 0}}, {{0, 0}}, U"cat", U"", {}, next, {{0, 3}}, ""},
        {"regex", U"a1 b22 c333", {{0, 0}}, {{0, 0}}, U"[0-9]{2,}", U"", {{o::regex, true}}, next, {{4, 6}}, ""},
        {"regex off takes the text literally", U"a1 [0-9] b22", {{0, 0}}, {{0, 0}}, U"[0-9]", U"", {}, next,
         {{3, 8}}, ""},
        {"in selection wraps inside the area", U"one one one one", {{4, 11}}, {{8, 11}}, U"one", U"",
         {{o::in_selection, true}}, next, {{4, 7}}, ""},
        {"all", U"a b a b a", {{0, 0}}, {{0, 0}}, U"a", U"", {}, all, {{0, 1}, {4, 5}, {8, 9}}, ""},
        {"all in selection", U"a b a b a", {{2, 7}}, {{0, 0}}, U"a", U"", {{o::in_selection, true}}, all, {{4, 5}},
         ""},
        {"all with select_text off still selects", U"a b a", {{0, 0}}, {{0, 0}}, U"a", U"", {}, all,
         {{0, 1}, {4, 5}}, ""},
        {"under a caret is the whole word", U"foo foobar foo", {{0, 0}}, {{1, 1}}, U"", U"", {}, under, {{11, 14}},
         ""},
        {"under a selection is its text", U"foo foobar foo", {{0, 0}}, {{0, 3}}, U"", U"", {}, under, {{4, 7}}, ""},
        {"under is literal even with regex chosen", U"a.c abc a.c", {{0, 0}}, {{0, 3}}, U"", U"",
         {{o::regex, true}}, under, {{8, 11}}, ""},
        {"under backwards", U"foo bar foo bar", {{0, 0}}, {{8, 11}}, U"", U"", {}, under_prev, {{0, 3}}, ""},
        {"all under", U"foo foobar foo", {{0, 0}}, {{1, 1}}, U"", U"", {}, all_under, {{0, 3}, {11, 14}}, ""},
        {"replace on a match replaces and selects the next", U"one two one", {{0, 0}}, {{0, 3}}, U"one", U"1", {},
         replace, {{6, 9}}, "1 two one"},
        {"replace elsewhere only selects", U"one two one", {{0, 0}}, {{4, 4}}, U"one", U"1", {}, replace, {{8, 11}},
         "one two one"},
        {"replace all preserving case", U"Foo foo FOO", {{0, 0}}, {{0, 0}}, U"foo", U"bar",
         {{o::preserve_case, true}}, replace_everything, {}, "Bar bar BAR"},
        {"replace all without preserving case", U"Foo foo FOO", {{0, 0}}, {{0, 0}}, U"foo", U"bar", {},
         replace_everything, {}, "bar bar bar"},
        {"replace all in selection", U"x x x x", {{2, 5}}, {{0, 0}}, U"x", U"y", {{o::in_selection, true}},
         replace_everything, {}, "x y y x"},
        {"replace all with a whole-word regex", U"ab abc ab", {{0, 0}}, {{0, 0}}, U"a(b)", U"[$1]",
         {{o::regex, true}, {o::whole_word, true}}, replace_everything, {}, "[b] abc [b]"},
    };
    for (operation_case const& c : cases) {
        SCOPED_TRACE(c.what);
        find_rig rig(c.text);
        // The area must be selected before attach, because the state takes it from the selection
        // at that moment. Selecting it afterwards would only move the starting point.
        rig.select(c.area);
        for (auto [option, on] : c.chosen) rig.state->options[option].set(on, false);
        rig.state->attach(rig.control.get(), true);
        rig.select(c.selection);
        rig.state->pattern.set(c.pattern, false);
        rig.state->replace_pattern.set(c.replacement, false);
        // The operation runs inside a named command, the way a user's command would run it, so its
        // edits are grouped as they are in use.
        rig.run("find_test", [&] { run_operation(*rig.state, c.op); });
        if (c.op != replace_everything) {
            EXPECT_EQ(rig.selected(), c.expected_selection);
        }
        // The original text is converted to UTF-8 to be comparable with the rig's text when the
        // row names no expected text.
        std::string const unchanged = convert_utf32_to_utf8(u32substring(c.text));
        EXPECT_EQ(rig.text(), c.expected_text.empty() ? unchanged : c.expected_text);
    }
}

TEST(FindOperations, without_a_panel_the_active_options_decide_and_select_text_off_puts_the_caret) {
    find_rig rig(U"one two one");
    rig.state->attach(rig.control.get(), false);
    rig.state->pattern.set(U"two", false);
    // The chosen select_text is synced; an operation's own change to the
    // active one stays when no panel shows.
    rig.state->active_options[find_options::select_text].set(false, false);
    rig.state->find_next();
    // The match is 4-7; with select_text off the caret goes to its start and nothing is selected.
    EXPECT_EQ(rig.selected(), (spans{{4, 4}}));

    // With a panel the chosen options come back before the search.
    rig.state->attach(rig.control.get(), true);
    // The caret returns to the start so that the same match is found again and only the panel
    // makes the difference.
    rig.select({{0, 0}});
    // The same change as before is now overwritten by the chosen options when find_next begins, so
    // the match is selected after all.
    rig.state->active_options[find_options::select_text].set(false, false);
    rig.state->find_next();
    EXPECT_EQ(rig.selected(), (spans{{4, 7}}));
}

TEST(FindOperations, find_under_switches_regex_off_for_itself_and_the_panel_brings_it_back) {
    find_rig rig(U"a.c abc a.c");
    rig.state->options[find_options::regex].set(true, false);
    rig.state->attach(rig.control.get(), true);
    rig.select({{0, 3}});
    rig.state->find_under();
    EXPECT_FALSE(rig.state->active_options.is(find_options::regex));
    // The pattern is stored as plain text, without escapes, which is right only while the active
    // regex option is off.
    EXPECT_EQ(rig.state->pattern.current(), U"a.c");
    // The chosen regex option returns, so "a.c" also matches "abc".
    rig.select({{0, 3}});
    rig.state->find_next();
    // A literal "a.c" would be found next at 8-11, so landing on 4-7 proves that regex is on
    // again.
    EXPECT_EQ(rig.selected(), (spans{{4, 7}}));
}

TEST(FindOperations, empty_patterns_and_empty_words_do_nothing) {
    // The characters stand at 0 to 3, and position 2 is the empty line between the two newlines.
    find_rig rig(U"a\n\nb");
    rig.state->attach(rig.control.get(), true);
    rig.select({{2, 2}});
    // One rig serves all the operations, since each must leave the selection as it found it.
    for (operation op : {next, prev, all, replace, replace_everything}) {
        run_operation(*rig.state, op);
        EXPECT_EQ(rig.selected(), (spans{{2, 2}}));
    }
    // Searching for nothing must not put an empty entry into the history either.
    EXPECT_TRUE(rig.state->find_history.empty());
    // A caret on an empty line has an empty word under it.
    for (operation op : {under, under_prev, all_under}) run_operation(*rig.state, op);
    rig.state->slurp_find_string();
    EXPECT_EQ(rig.selected(), (spans{{2, 2}}));
    // Neither find under nor slurping may set a pattern when there is no word to take.
    EXPECT_TRUE(rig.state->pattern.current().empty());
    EXPECT_EQ(rig.text(), "a\n\nb");
}

TEST(FindOperations, a_failed_search_reports_and_records_that_nothing_was_found) {
    find_rig rig(U"alpha beta");
    rig.state->attach(rig.control.get(), true);
    rig.state->pattern.set(U"gamma", false);
    rig.state->find_next();
    EXPECT_FALSE(rig.state->last_find_found());
    EXPECT_EQ(rig.status(), "Unable to find gamma");
    rig.state->options[find_options::regex].set(true, false);
    // The parenthesis makes the regex invalid. The check asks only for some message and not for
    // its wording.
    rig.state->pattern.set(U"(unclosed", false);
    rig.state->find_next();
    EXPECT_FALSE(rig.status().empty());
    // Neither the missing text nor the invalid pattern may move the caret.
    EXPECT_EQ(rig.selected(), (spans{{0, 0}}));
    // Regex is still on, but "beta" has no special characters, so it is found and the failed state
    // is cleared.
    rig.state->pattern.set(U"beta", false);
    rig.state->find_next();
    EXPECT_TRUE(rig.state->last_find_found());
}

TEST(FindOperations, each_operation_in_a_command_edit_is_one_undo_step) {
    find_rig rig(U"one two one two");
    rig.state->attach(rig.control.get(), true);
    rig.state->pattern.set(U"one", false);
    rig.state->replace_pattern.set(U"ONE", false);
    rig.run("find_all", [&] { rig.state->find_all(); });
    rig.run("replace_all", [&] { rig.state->replace_all(); });
    EXPECT_EQ(rig.text(), "ONE two ONE two");
    std::vector<std::string> const groups = rig.commands.undo_groups();
    // This guards the call to back(), which is undefined on an empty vector. The count is a lower
    // bound because the test does not say whether find_all, which edits nothing, leaves a group.
    ASSERT_GE(groups.size(), 1u);
    EXPECT_EQ(groups.back(), "replace_all");
    // One undo takes every replacement back.
    rig.buffer().undo(&rig.view());
    // Both replacements, at 0-3 and 8-11, must be gone after the single undo.
    EXPECT_EQ(rig.text(), "one two one two");
}

TEST(FindOperations, the_viewport_follows_a_match_far_below) {
    std::u32string text;
    for (int i = 0; i < 400; ++i) text += U"line\n";
    text += U"needle\n";
    find_rig rig(text);
    rig.state->attach(rig.control.get(), true);
    rig.state->pattern.set(U"needle", false);
    rig.state->find_next();
    // Each "line\n" is five characters long, so the needle starts at 2000.
    int64_t const at = 400 * 5;
    ASSERT_EQ(rig.selected(), (spans{{at, at + 6}}));
    double const y = rig.view().text_to_layout(at).y;
    // The target is where scrolling is heading, so the check does not depend on the view having
    // arrived. The top of the match's line must lie at or below the upper edge and above the lower
    // one.
    EXPECT_LE(rig.view().viewport_target.y, y);
    EXPECT_GT(rig.view().viewport_target.y + rig.view().viewport_size.y, y);
}

TEST(FindOperations, find_under_expand_selects_words_first_then_adds_the_next_occurrence) {
    // "ab" stands at 0-2, 5-7, 10-12 and 15-17.
    find_rig rig(U"ab x ab y ab z ab");
    rig.state->attach(rig.control.get(), false);
    rig.select({{1, 1}});
    rig.run("find_under_expand", [&] { rig.state->find_under_expand(false); });
    // From a caret the first call only selects the word; adding occurrences starts with the second
    // call.
    EXPECT_EQ(rig.selected(), (spans{{0, 2}}));
    // The region remembers the latest addition, which is the one that a skip has to drop.
    EXPECT_EQ(rig.region(last_find_under_region_name), (spans{{0, 2}}));
    rig.run("find_under_expand", [&] { rig.state->find_under_expand(false); });
    EXPECT_EQ(rig.selected(), (spans{{0, 2}, {5, 7}}));
    rig.run("find_under_expand", [&] { rig.state->find_under_expand(false); });
    EXPECT_EQ(rig.selected(), (spans{{0, 2}, {5, 7}, {10, 12}}));
    // Skip swaps the last one added for the next.
    rig.run("find_under_expand_skip", [&] { rig.state->find_under_expand(true); });
    // 10-12 is given up for 15-17, while the two earlier selections stay.
    EXPECT_EQ(rig.selected(), (spans{{0, 2}, {5, 7}, {15, 17}}));
    EXPECT_EQ(rig.region(last_find_under_region_name), (spans{{15, 17}}));
}

TEST(FindOperations, find_under_expand_wraps_once_and_keeps_a_full_selection) {
    find_rig rig(U"ab ab ab");
    rig.state->attach(rig.control.get(), false);
    rig.select({{3, 5}});
    // A selection is searched as its text, not as a whole word.
    rig.run("find_under_expand", [&] { rig.state->find_under_expand(false); });
    EXPECT_EQ(rig.selected(), (spans{{3, 5}, {6, 8}}));
    rig.run("find_under_expand", [&] { rig.state->find_under_expand(false); });
    // After 6-8 the search wraps to 0-2, which is listed first because the selection is kept in
    // text order and not in the order of adding.
    EXPECT_EQ(rig.selected(), (spans{{0, 2}, {3, 5}, {6, 8}}));
    rig.run("find_under_expand", [&] { rig.state->find_under_expand(false); });
    // With every occurrence selected, a further call must neither drop one nor add a duplicate.
    EXPECT_EQ(rig.selected(), (spans{{0, 2}, {3, 5}, {6, 8}}));
}

TEST(FindOperations, find_under_expand_on_several_carets_selects_each_word) {
    find_rig rig(U"ab cd ab cd");
    rig.state->attach(rig.control.get(), false);
    // The carets lie inside "ab" at 0-2 and "cd" at 3-5, and each grows to its own word.
    rig.select({{1, 1}, {4, 4}});
    rig.state->find_under_expand(false);
    EXPECT_EQ(rig.selected(), (spans{{0, 2}, {3, 5}}));
    // Words taken from carets switch whole_word on, so later searches would not stop inside longer
    // words.
    EXPECT_TRUE(rig.state->active_options.is(find_options::whole_word));
}

TEST(FindOperations, slurp_copies_the_text_under_the_caret) {
    find_rig rig(U"a.b c");
    rig.state->options[find_options::regex].set(true, false);
    rig.state->attach(rig.control.get(), true);
    rig.select({{0, 3}});
    rig.state->slurp_find_string();
    // With regex on, the dot is escaped so that the pattern still finds the literal text "a.b".
    EXPECT_EQ(rig.state->pattern.current(), U"a\\.b");
    EXPECT_EQ(rig.status(), "Copied find string from buffer");
    EXPECT_EQ(rig.state->find_history.front(), "a\\.b");
    rig.state->slurp_replace_string();
    // The same text is taken unescaped as the replacement, even though regex is on.
    EXPECT_EQ(rig.state->replace_pattern.current(), U"a.b");
    EXPECT_EQ(rig.status(), "Copied replace string from buffer");

    rig.set_view_setting("regex_auto_escape", value::make_bool(false));
    rig.state->slurp_find_string();
    // With the setting off the text is copied raw despite the regex option, so the dot now matches
    // any character.
    EXPECT_EQ(rig.state->pattern.current(), U"a.b");
}

}  // namespace
