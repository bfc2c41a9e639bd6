// Find and replace on small fixtures: the status messages, replace that
// selects before it replaces, the look-behind path of replace, expansions of
// capture references when replacing backwards, preserved case and the jump
// history of a search from a point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/notification_manager.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/find_all_and_select.h"
#include "tandril/text/view/find_and_select.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/replace_all.h"
#include "tandril/text/view/replace_match.h"
#include "tandril/text/view/replace_next.h"

namespace {

using spans = std::vector<std::pair<int64_t, int64_t>>;

// Checks find and replace on short hand-written texts through a fixture that makes a new buffer
// and view for each text. A test calls view_of, runs one or more operations on the view and reads
// back the text, the selection and the status message. The notification manager, which holds that
// message, lives for one test, while init_core runs once for the suite. `buffer` refers to the
// buffer of the latest view_of call, so text checks must come before the next one.
struct find_replace : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    void SetUp() override { set_notification_manager(new NotificationManager(true)); }
    void TearDown() override { destroy_notification_manager(); }

    // The text goes in before the view is created and the selection set, so the offsets refer to
    // the complete text.
    SP<TextBufferView> view_of(std::u32string const& text, spans const& selection) {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, text, true, true);
        SP<TextBufferView> view = buffer->create_view(nullptr, true);
        view->edit_selection() = set_of(selection);
        return view;
    }
    // An empty list gives an empty set, which the tests pass as `within` to search the whole text.
    static SelectionSet set_of(spans const& regions) {
        SelectionSet set;
        for (auto [a, b] : regions) set.add(SelectionRegion(a, b));
        return set;
    }
    // Keeps a and b as they are, without sorting, so comparisons also check the direction of a
    // selection.
    static spans selected(TextBufferView const& view) {
        spans out;
        for (SelectionRegion const& r : view.selection()) out.emplace_back(r.a, r.b);
        return out;
    }
    static std::string status() { return notification_manager()->current_status(); }

    // Declared before `buffer` and so destroyed after it, because the buffer is given this
    // object's address.
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
};

// In "foo foo foo" with the area 0 to 8, the third match ends at 11, outside it, so a search from
// 4 to 7 wraps to 0 to 3. In "food" the whole-word search fails because no boundary separates
// "foo" from "d", and the message shows the pattern with its \b marks. "a" also finds "A", since
// matching case is an option that has to be asked for.
TEST_F(find_replace, operations_report_in_the_status_bar) {
    enum kind { next, all, replace, replace_everything };
    struct status_case {
        std::u32string text;
        spans selection, within;
        kind operation;
        std::u32string find, with;
        uint32_t options;
        bool read_only;
        std::string status;
        std::u32string text_after;
        spans selection_after;
    } const cases[] = {
        {U"foo bar foo", {{8, 11}}, {}, next, U"foo", U"", find_wrap, false, "Wrapped past end of file",
         U"foo bar foo", {{0, 3}}},
        {U"foo bar foo", {{0, 3}}, {}, next, U"foo", U"", find_wrap | find_reverse, false,
         "Wrapped past end of file", U"foo bar foo", {{8, 11}}},
        {U"foo bar foo", {{8, 11}}, {}, next, U"foo", U"", 0, false, "Unable to find foo", U"foo bar foo", {{8, 11}}},
        {U"foo foo foo", {{4, 7}}, {{0, 8}}, next, U"foo", U"", find_wrap, false, "Wrapped past end of selection",
         U"foo foo foo", {{0, 3}}},
        {U"food", {{0, 0}}, {}, next, U"foo", U"", find_whole_word, false, "Unable to find \\bfoo\\b", U"food",
         {{0, 0}}},
        {U"a\tb", {{0, 0}}, {}, next, U"x\ty", U"", 0, false, "Unable to find x\\ty", U"a\tb", {{0, 0}}},
        {U"ab\ncd", {{0, 0}}, {}, all, U"b\nd", U"", 0, false, "Unable to find b\\nd", U"ab\ncd", {{0, 0}}},
        {U"foo bar", {{0, 0}}, {}, all, U"bar", U"", 0, false, "Found 1 match", U"foo bar", {{4, 7}}},
        {U"foo bar foo", {{0, 0}}, {{4, 11}}, all, U"foo", U"", 0, false, "Found 1 match", U"foo bar foo",
         {{8, 11}}},
        {U"a A a", {{0, 0}}, {}, all, U"a", U"", 0, false, "Found 3 matches", U"a A a", {{0, 1}, {2, 3}, {4, 5}}},
        {U"foo bar", {{0, 0}}, {{0, 3}}, all, U"bar", U"", 0, false, "Unable to find bar in selection", U"foo bar",
         {{0, 0}}},
        {U"foo o", {{0, 0}}, {}, replace_everything, U"o", U"0", 0, false, "Made 3 replacements", U"f00 0",
         {{0, 0}}},
        {U"foo o", {{0, 0}}, {}, replace_everything, U"foo", U"x", 0, false, "Made 1 replacement", U"x o",
         {{0, 0}}},
        {U"foo o", {{0, 0}}, {}, replace_everything, U"o", U"0", 0, true, "Unable to replace, read only file",
         U"foo o", {{0, 0}}},
        {U"foo o", {{0, 0}}, {{0, 3}}, replace_everything, U"x", U"0", 0, false, "Unable to find x in selection",
         U"foo o", {{0, 0}}},
        // A read-only buffer refuses a single replacement silently; the next
        // match is still selected.
        {U"foo foo", {{0, 3}}, {}, replace, U"foo", U"x", 0, true, "", U"foo foo", {{4, 7}}},
    };
    // All cases share one notification manager. The last one expects an empty status, so it cannot
    // pass while the message of the case before it is still showing.
    for (status_case const& c : cases) {
        SP<TextBufferView> view = view_of(c.text, c.selection);
        // Each case has its own buffer, so the flag does not carry over to the next.
        buffer->read_only = c.read_only;
        SelectionSet const within = set_of(c.within);
        if (c.operation == next) find_and_select(*view, within, c.find, c.options);
        if (c.operation == all) find_all_and_select(*view, within, c.find, c.options);
        if (c.operation == replace) replace_next(*view, within, c.find, c.with, c.options);
        if (c.operation == replace_everything) replace_all(*view, within, c.find, c.with, c.options);
        std::string const what = convert_utf32_to_utf8(u32substring(c.text)) + " / " +
                                 convert_utf32_to_utf8(u32substring(c.find));
        EXPECT_EQ(status(), c.status) << what;
        EXPECT_EQ(buffer->text(), c.text_after) << what;
        EXPECT_EQ(selected(*view), c.selection_after) << what;
    }
}

// The message from the buffer's own search serves as the reference, so the test does not depend on
// the regex engine's wording. It only asks that the message contain the pattern.
TEST_F(find_replace, an_invalid_regex_reports_its_own_error_and_changes_nothing) {
    for (std::u32string const pattern : {U"(foo", U"[a-", U"a{2,1}", U"*x"}) {
        // The text contains "(foo", "[a-" and "*x" literally, so falling back to a literal search
        // for those would find a match and move the selection.
        SP<TextBufferView> view = view_of(U"foo (foo [a- *x", {{1, 2}});
        result<SelectionRegion> const search = buffer->find_from(pattern, 0, 0, nullptr, nullptr);
        // Asserted, because the next line reads the error, which exists only if the search failed.
        ASSERT_FALSE(search.ok()) << convert_utf32_to_utf8(u32substring(pattern));
        std::string const error = search.error().message;
        EXPECT_NE(error.find(convert_utf32_to_utf8(u32substring(pattern))), std::string::npos) << error;

        EXPECT_FALSE(find_and_select(*view, {}, pattern, find_regex | find_wrap));
        EXPECT_EQ(status(), error);
        EXPECT_FALSE(find_all_and_select(*view, {}, pattern, find_regex));
        EXPECT_EQ(status(), error);
        replace_all(*view, {}, pattern, U"x", find_regex);
        EXPECT_EQ(status(), error);
        replace_next(*view, {}, pattern, U"x", find_regex | find_reverse);
        EXPECT_EQ(status(), error);
        // The four operations ran on the same view, so these two checks cover them together.
        EXPECT_EQ(buffer->text(), U"foo (foo [a- *x");
        EXPECT_EQ(selected(*view), (spans{{1, 2}}));
    }
}

// From a caret at 0 the match starting at 0 counts. Once 0 to 3 is selected, the same call has to
// pass over it and take 4 to 7.
TEST_F(find_replace, find_next_from_nothing_takes_a_match_at_the_start_and_then_moves_on) {
    SP<TextBufferView> view = view_of(U"foo foo", {{0, 0}});
    ASSERT_TRUE(find_and_select(*view, {}, U"foo", 0));
    EXPECT_EQ(selected(*view), (spans{{0, 3}}));
    ASSERT_TRUE(find_and_select(*view, {}, U"foo", 0));
    EXPECT_EQ(selected(*view), (spans{{4, 7}}));
}

TEST_F(find_replace, the_first_replace_only_selects_and_the_second_replaces) {
    SP<TextBufferView> view = view_of(U"one foo two foo", {{0, 0}});
    // The caret covers no match, so this call only moves the selection to the first one.
    replace_next(*view, {}, U"foo", U"bar", 0);
    EXPECT_EQ(buffer->text(), U"one foo two foo");
    EXPECT_EQ(selected(*view), (spans{{4, 7}}));
    // Now the selection is a match, so it is replaced and the next one, 12 to 15, is selected in
    // the same call.
    replace_next(*view, {}, U"foo", U"bar", 0);
    EXPECT_EQ(buffer->text(), U"one bar two foo");
    EXPECT_EQ(selected(*view), (spans{{12, 15}}));
    replace_next(*view, {}, U"foo", U"bar", 0);
    EXPECT_EQ(buffer->text(), U"one bar two bar");
    // The last match was replaced before the search for another one failed, so the message appears
    // although the text changed.
    EXPECT_EQ(status(), "Unable to find foo");
}

TEST_F(find_replace, replace_with_a_look_behind_replaces_the_selected_match) {
    // A search from the selected b cannot see the a before it, so replace
    // starts from the match before the selection.
    for (uint32_t const wrap : {0u, uint32_t(find_wrap)}) {
        // Only the b at 1 and the b at 3 follow an a. The one at the end follows a c, so it must
        // survive all three calls, with and without wrapping.
        SP<TextBufferView> view = view_of(U"abab cb", {{0, 0}});
        std::u32string const pattern = U"(?<=a)b";
        replace_next(*view, {}, pattern, U"X", find_regex | wrap);
        EXPECT_EQ(selected(*view), (spans{{1, 2}}));
        replace_next(*view, {}, pattern, U"X", find_regex | wrap);
        EXPECT_EQ(buffer->text(), U"aXab cb");
        EXPECT_EQ(selected(*view), (spans{{3, 4}}));
        replace_next(*view, {}, pattern, U"X", find_regex | wrap);
        EXPECT_EQ(buffer->text(), U"aXaX cb");
    }
    // Backwards, the search for the bound runs forwards from the selection.
    SP<TextBufferView> view = view_of(U"abab", {{3, 4}});
    replace_next(*view, {}, U"(?<=a)b", U"X", find_regex | find_reverse);
    EXPECT_EQ(buffer->text(), U"abaX");
    // The b at 3 was replaced, and the search then went back to the b at 1.
    EXPECT_EQ(selected(*view), (spans{{1, 2}}));
}

TEST_F(find_replace, replace_with_a_look_behind_does_not_go_back_to_the_match_before) {
    // From the start of the match before the selection, a look-behind that
    // holds there (nothing before it is seen) or a search inside the
    // selection takes that match again.
    struct look_behind_case {
        std::u32string text;
        spans selection, within;
        std::u32string pattern, with, text_after;
    } const cases[] = {
        {U"foo foo", {{4, 7}}, {}, U"(?<!x)foo", U"bar", U"foo bar"},
        {U"foo foo foo", {{8, 11}}, {}, U"(?<!x)foo", U"bar", U"foo foo bar"},
        {U"abab", {{3, 4}}, {{0, 4}}, U"(?<=a)b", U"X", U"abaX"},
        {U"ab ab", {{4, 5}}, {{0, 5}}, U"(?<!x)b", U"X", U"ab aX"},
    };
    // In "foo foo" the selected match is 4 to 7, but a search started at 0 finds 0 to 3 again;
    // replacing that one would give "bar foo". With three words the match before the selection is
    // the middle one, and the wrong result would be "foo bar foo". The last two cases reach the
    // same situation through a find area.
    for (look_behind_case const& c : cases) {
        SP<TextBufferView> view = view_of(c.text, c.selection);
        replace_next(*view, set_of(c.within), c.pattern, c.with, find_regex | find_wrap);
        EXPECT_EQ(buffer->text(), c.text_after) << convert_utf32_to_utf8(u32substring(c.text));
    }
}

// The groups must come from the selected "b2", giving "2b". Taken from the match selected next,
// "a1", they would give "1a".
TEST_F(find_replace, replacing_backwards_expands_the_replacement_for_the_selected_match) {
    SP<TextBufferView> view = view_of(U"a1 b2 c3", {{3, 5}});
    replace_next(*view, {}, U"(\\w)(\\d)", U"$2$1", find_regex | find_reverse);
    EXPECT_EQ(buffer->text(), U"a1 2b c3");
    EXPECT_EQ(selected(*view), (spans{{0, 2}}));

    view = view_of(U"a1 b2 c3", {{3, 5}});
    // The same check going forwards, with a find area over the whole text: groups taken from the
    // following "c3" would give "3c".
    replace_next(*view, set_of({{0, 8}}), U"(\\w)(\\d)", U"$2$1", find_regex);
    EXPECT_EQ(buffer->text(), U"a1 2b c3");
}

// The C++ literal "\\n" is a backslash and an n, and both stay in the text, as does "$1". The
// second "a.b" is followed by c, so there is no word boundary after it and it is left alone.
TEST_F(find_replace, whole_word_replacement_text_is_taken_literally) {
    SP<TextBufferView> view = view_of(U"a.b a.bc", {{0, 0}});
    replace_all(*view, {}, U"a.b", U"$1(x)\\n", find_whole_word);
    EXPECT_EQ(buffer->text(), U"$1(x)\\n a.bc");
}

// A match like "Foo" raises the first letter and leaves the rest of the replacement alone, so
// "lonGER" becomes "LonGER". A match without letters, "12", still lowers the replacement, while an
// empty match leaves it as it is. The accented cases check that capitals outside ASCII are
// recognized.
TEST_F(find_replace, preserved_case_follows_the_match) {
    struct case_case {
        std::u32string matched, replacement, expected;
    } const cases[] = {
        {U"FOO", U"longer", U"LONGER"},   {U"foo", U"LONGER", U"longer"}, {U"Foo", U"longer", U"Longer"},
        {U"Foo", U"lonGER", U"LonGER"},   {U"fOO", U"ab", U"aB"},         {U"F1", U"xyz", U"Xyz"},
        {U"12", U"AbC", U"abc"},          {U"", U"AbC", U"AbC"},          {U"ÉTÉ", U"hiver", U"HIVER"},
        {U"Été", U"automne", U"Automne"},
    };
    for (case_case const& c : cases)
        EXPECT_EQ(case_preserving_replacement(c.matched, c.replacement), c.expected)
            << convert_utf32_to_utf8(u32substring(c.matched));
}

TEST_F(find_replace, a_search_from_a_point_marks_the_jump) {
    SP<TextBufferView> view = view_of(U"foo bar foo", {{0, 0}});
    // The search starts at 8, not at the caret at 0, and so finds the second "foo". With
    // find_select_start the result is a caret at its start, 8 to 8, instead of 8 to 11.
    ASSERT_TRUE(find_and_select_from(*view, {}, U"foo", 8, true, find_select_start));
    EXPECT_EQ(selected(*view), (spans{{8, 8}}));
    // Both region sets must hold just the place the search landed on.
    for (uint32_t const key : {region_key_jump_ignore_selection, region_key_jump_last_ignored}) {
        SelectionSet const& marked = view->regions()[key].regions;
        ASSERT_EQ(marked.size(), 1u);
        EXPECT_EQ(marked[0], SelectionRegion(8, 8));
    }
    // A failed search returns false and leaves the earlier selection in place.
    EXPECT_FALSE(find_and_select_from(*view, {}, U"baz", 0, true, 0));
    EXPECT_EQ(selected(*view), (spans{{8, 8}}));
}

TEST_F(find_replace, replace_all_is_one_undo_step) {
    SP<TextBufferView> view = view_of(U"x foo foo x", {{0, 0}});
    // The edit group makes both replacements one step, so begin_edit and end_edit must enclose the
    // whole call. Each replacement adds three characters, which moves the second match from 6 to
    // 9.
    buffer->begin_edit("replace_all");
    replace_all(*view, {}, U"foo", U"barbaz", 0);
    buffer->end_edit(view.get(), false, false);
    EXPECT_EQ(buffer->text(), U"x barbaz barbaz x");
    // A single undo must bring back both words, yet stop before the insertion that first filled
    // the buffer.
    buffer->undo(view.get());
    EXPECT_EQ(buffer->text(), U"x foo foo x");
}

}  // namespace
