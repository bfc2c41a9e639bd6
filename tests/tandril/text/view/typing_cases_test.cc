// Typing and deleting at hand-picked places: each row's text and selection
// after one operation are worked out by hand from the rules.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/phantom_object.h"
#include "tandril/text/view/character_deletion.h"
#include "tandril/text/view/delete_word_regions.h"
#include "tandril/text/view/erase_selection.h"
#include "tandril/text/view/insert_text.h"
#include "tandril/text/view/replace_selection_text.h"
#include "tandril/text/view/single_selection.h"

namespace {

// Positions in the tables count UTF-32 code points, not bytes: the letter e with a combining
// accent is two points, and a flag is two points as well.
std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }
std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

using regions = std::vector<std::pair<int64_t, int64_t>>;

// A buffer and one view with the given text and selection, and with settings fixed so that the
// results depend only on the rules tested. Automatic indenting is off, so a typed newline adds
// nothing of its own.
struct plain_view {
    plain_view(std::string const& text, regions const& selection, bool translate = true, int64_t tab_size = 4) {
        init_core();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        set("auto_indent", value::make_bool(false));
        set("tab_size", value::make_int(tab_size));
        set("translate_tabs_to_spaces", value::make_bool(translate));
        set("use_tab_stops", value::make_bool(true));
        buffer->insert(0, u32(text), true, true);
        // No font factory is given: these tests look at text and selections, not at geometry.
        view = buffer->create_view(nullptr, true);
        // From here on this name hides the member function set, so the settings have to be given
        // before it.
        SelectionSet set;
        for (auto [a, b] : selection) set.add(SelectionRegion(a, b));
        view->edit_selection() = set;
    }

    void set(char const* key, value v) {
        buffer->get_settings()->set(key, std::move(v));
        buffer->get_settings()->notify_changed();
    }

    // Copies both ends as they stand, so a region whose caret comes before its anchor stays
    // reversed and is compared that way.
    regions selection() const {
        regions out;
        for (SelectionRegion const& r : view->selection()) out.emplace_back(r.a, r.b);
        return out;
    }

    // The buffer is given the loader's address. Members are destroyed in reverse order, so the
    // view goes first, then the buffer, and the loader last.
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

// One row of the table: the state before, the operation, and the state after. The expected
// selection counts positions in the new text.
struct typing_case {
    char const* name;
    char const* text;
    regions selection;
    std::function<void(TextBufferView&)> operation;
    char const* expected_text;
    regions expected_selection;
};

// The flag asks for tab stops: a caret after spaces only removes back to the stop. From column 6
// with a tab size of 4 that takes 2 spaces, from column 8 it takes 4.
void backspace(TextBufferView& v) { left_delete(v, true); }
void forward_delete(TextBufferView& v) { right_delete(v, true); }
// Captures the pointer and not the characters; the tables pass string literals, which live as long
// as the program.
std::function<void(TextBufferView&)> typing(char32_t const* text) {
    return [=](TextBufferView& v) { insert_text(v, text); };
}
std::function<void(TextBufferView&)> overwriting(char32_t const* text) {
    return [=](TextBufferView& v) { overwrite_text(v, text); };
}
// First turns each caret into the region of its word, then deletes that selection. A region that
// is not empty is kept as it is: with 1 to 2 selected in "foo bar", only that one letter goes and
// the rest of the word stays.
std::function<void(TextBufferView&)> deleting_word(bool forward, bool sub_words) {
    return [=](TextBufferView& v) {
        v.edit_selection() = delete_word_regions(v, forward, sub_words);
        forward ? right_delete(v, true) : left_delete(v, true);
    };
}

// Later carets move by what the earlier ones insert: in "ab\ncd" the caret at 4 ends at 4 + 2 + 2
// = 8. Tabs fill up to the next stop from each caret's own column: at column 1 that is 3 spaces,
// at column 3 it is 1, so the caret at 5 ends at 9. Positions beyond the end count as the end, and
// carets that meet there become one. Two carets touching the same cluster delete it once.
typing_case const cases[] = {
    {"insert_at_two_carets", "ab\ncd", {{1, 1}, {4, 4}}, typing(U"xy"), "axyb\ncxyd", {{3, 3}, {8, 8}}},
    {"insert_replaces_the_regions", "one two", {{3, 0}, {4, 7}}, typing(U"x"), "x x", {{1, 1}, {3, 3}}},
    {"insert_translates_tabs_at_each_caret", "a\nabc", {{1, 1}, {5, 5}}, typing(U"\t"), "a   \nabc ",
     {{4, 4}, {9, 9}}},
    {"overwrite_replaces_what_follows", "abcd", {{1, 1}}, overwriting(U"xy"), "axyd", {{3, 3}}},
    {"overwrite_at_the_line_end_inserts", "ab\ncd", {{2, 2}}, overwriting(U"xy"), "abxy\ncd", {{4, 4}}},
    {"overwrite_near_the_line_end_keeps_the_break", "ab\ncd", {{1, 1}}, overwriting(U"xyz"), "axyz\ncd",
     {{4, 4}}},
    {"overwrite_with_a_newline_replaces_one_fewer", "abcd", {{0, 0}}, overwriting(U"x\n"), "x\nbcd", {{2, 2}}},
    {"overwrite_a_non_empty_region", "abcd", {{1, 3}}, overwriting(U"x"), "axd", {{2, 2}}},
    {"backspace_to_the_tab_stop", "      ", {{6, 6}}, backspace, "    ", {{4, 4}}},
    {"backspace_a_whole_tab_width", "        ", {{8, 8}}, backspace, "    ", {{4, 4}}},
    {"backspace_after_a_tab_takes_the_tab", "  \t", {{3, 3}}, backspace, "  ", {{2, 2}}},
    {"backspace_after_text_deletes_one_everywhere", "    x\n      ", {{5, 5}, {12, 12}}, backspace,
     "    \n     ", {{4, 4}, {10, 10}}},
    {"backspace_at_column_zero_joins_lines", "a\n    b", {{2, 2}}, backspace, "a    b", {{1, 1}}},
    {"backspace_without_tab_stops", "        ", {{8, 8}}, [](TextBufferView& v) { left_delete(v, false); },
     "       ", {{7, 7}}},
    {"backspace_erases_a_selection", "abcdef", {{1, 3}, {4, 4}}, backspace, "adef", {{1, 1}, {2, 2}}},
    {"backspace_crosses_a_combining_mark", "ae\u0301b", {{3, 3}}, backspace, "ab", {{1, 1}}},
    {"backspace_crosses_a_flag", "x\U0001F1E9\U0001F1EA", {{3, 3}}, backspace, "x", {{1, 1}}},
    {"backspace_at_carets_on_one_cluster", "e\u0301x", {{1, 1}, {2, 2}}, backspace, "x", {{0, 0}}},
    {"delete_on_a_tab_stop", "        ", {{1, 1}}, forward_delete, "     ", {{1, 1}}},
    {"delete_before_text_takes_one", "  x", {{1, 1}}, forward_delete, " x", {{1, 1}}},
    {"delete_at_the_line_end_joins_lines", "  \n  ", {{2, 2}}, forward_delete, "    ", {{2, 2}}},
    {"delete_at_carets_on_one_cluster", "e\u0301x", {{0, 0}, {1, 1}}, forward_delete, "x", {{0, 0}}},
    {"delete_at_carets_reaching_one_tab_stop", "        ", {{1, 1}, {2, 2}}, forward_delete, "     ",
     {{1, 1}}},
    {"delete_word_backward_at_a_line_start", "ab\ncd", {{3, 3}}, deleting_word(false, false), "abcd", {{2, 2}}},
    {"delete_word_forward_at_a_line_end", "ab\ncd", {{2, 2}}, deleting_word(true, false), "abcd", {{2, 2}}},
    {"delete_word_forward", "foo bar", {{0, 0}}, deleting_word(true, false), " bar", {{0, 0}}},
    {"delete_word_backward", "foo bar", {{7, 7}}, deleting_word(false, false), "foo ", {{4, 4}}},
    {"delete_word_forward_over_spaces", "a   b", {{1, 1}}, deleting_word(true, false), "ab", {{1, 1}}},
    {"delete_word_backward_over_spaces", "a   b", {{4, 4}}, deleting_word(false, false), "ab", {{1, 1}}},
    {"delete_sub_word_forward", "fooBar", {{0, 0}}, deleting_word(true, true), "Bar", {{0, 0}}},
    {"delete_sub_word_backward", "fooBar", {{6, 6}}, deleting_word(false, true), "foo", {{3, 3}}},
    {"delete_word_keeps_a_selection", "foo bar", {{1, 2}}, deleting_word(true, false), "fo bar", {{1, 1}}},
    {"empty_buffer_insert", "", {{0, 0}}, typing(U"x"), "x", {{1, 1}}},
    {"empty_buffer_backspace", "", {{0, 0}}, backspace, "", {{0, 0}}},
    {"empty_buffer_delete", "", {{0, 0}}, forward_delete, "", {{0, 0}}},
    {"empty_buffer_delete_word", "", {{0, 0}}, deleting_word(false, false), "", {{0, 0}}},
    {"insert_beyond_the_end", "abc", {{10, 10}}, typing(U"x"), "abcx", {{4, 4}}},
    {"insert_at_two_carets_beyond_the_end", "abc", {{1, 1}, {10, 10}, {20, 20}}, typing(U"x"), "axbcx",
     {{2, 2}, {5, 5}}},
    {"backspace_beyond_the_end", "abc", {{10, 10}}, backspace, "ab", {{2, 2}}},
    {"delete_beyond_the_end", "abc", {{10, 10}}, forward_delete, "abc", {{3, 3}}},
    {"erase_the_selection", "abcdef", {{1, 2}, {3, 3}, {6, 4}}, erase_selection, "acd", {{1, 1}, {2, 2}, {3, 3}}},
    {"replace_every_region", "ab cd", {{0, 2}, {3, 3}}, [](TextBufferView& v) { replace_selection_text(v, U"\t"); },
     "      cd", {{4, 4}, {6, 6}}},
    {"view_replace_follows_the_equal_region", "abcdef", {{1, 3}, {4, 5}},
     [](TextBufferView& v) { view_replace(v, SelectionRegion(1, 3), U"xyz"); }, "axyzdef", {{1, 4}, {5, 6}}},
};

class typing_cases : public testing::TestWithParam<typing_case> {};

// A new buffer and view are built for each row, so the rows do not depend on each other or on
// their order.
TEST_P(typing_cases, give_the_text_and_selection_worked_out) {
    typing_case const& c = GetParam();
    plain_view v(c.text, c.selection);
    c.operation(*v.view);
    EXPECT_EQ(utf8(v.buffer->text()), c.expected_text);
    EXPECT_EQ(v.selection(), c.expected_selection);
}

// Only the text is compared. The selection may still change, since deleting a word selects it
// before trying to delete.
TEST_P(typing_cases, leave_a_read_only_buffer_untouched) {
    typing_case const& c = GetParam();
    plain_view v(c.text, c.selection);
    // Set after the constructor has run, because a buffer that is already read-only could not be
    // given its text.
    v.buffer->read_only = true;
    c.operation(*v.view);
    EXPECT_EQ(utf8(v.buffer->text()), c.text);
}

// The row's name becomes part of the test's name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(rows, typing_cases, testing::ValuesIn(cases),
                         [](auto const& info) { return std::string(info.param.name); });

// The selection has three regions, one of them reversed; the first survives unchanged, and the
// step can be found on the undo history under its command name.
TEST(single_selection, keeps_the_first_region_as_one_undo_step) {
    plain_view v("abcdef", {{1, 2}, {4, 4}, {6, 5}});
    single_selection(*v.view);
    EXPECT_EQ(v.selection(), (regions{{1, 2}}));
    EXPECT_EQ(v.buffer->last_command().command, "single_selection");
}

// The count adds up all regions and measures spaces, not tabs. The caret's column is 3, as in the
// old text. Taken after the first replacement it would be 5, needing 3 spaces, and the sum would
// be 7.
TEST(typing_counts, replacing_the_selection_gives_the_characters_inserted) {
    plain_view v("ab cd", {{0, 2}, {3, 3}});
    // One space up to the tab stop at the caret, four at the line start.
    EXPECT_EQ(replace_selection_text(*v.view, U"\t"), 5);
}

class fixed_phantom : public PhantomObject {
public:
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {1, 1}; }
    bool size_changed() override { return false; }
};

// Both operations drop the phantoms they reach, but they differ at the end of the erased range.
// Backspace at 2 erases 1 to 2 and drops the phantom standing at 2, whereas erasing a selection
// keeps the one on its end.
TEST(typing_phantoms, deleting_drops_the_phantoms_it_reaches) {
    plain_view v("abcdefgh", {{2, 2}});
    int64_t const at_caret = v.buffer->add_phantom(1, {2, 2}, SP<PhantomObject>(new fixed_phantom), 1);
    int64_t const inside = v.buffer->add_phantom(1, {5, 5}, SP<PhantomObject>(new fixed_phantom), 1);
    int64_t const on_the_end = v.buffer->add_phantom(1, {7, 7}, SP<PhantomObject>(new fixed_phantom), 1);
    left_delete(*v.view, true);
    // A region of -1 to -1 is the answer for a phantom that is gone.
    EXPECT_EQ(v.buffer->query_phantoms(at_caret), SelectionRegion(-1, -1));
    // Positions are those after the backspace, which moved the two remaining phantoms from 5 and 7
    // to 4 and 6. Erasing 3 to 6 therefore takes the first, and the second moves to 3.
    v.view->edit_selection() = SelectionSet(SelectionRegion(3, 6));
    erase_selection(*v.view);
    EXPECT_EQ(v.buffer->query_phantoms(inside), SelectionRegion(-1, -1));
    EXPECT_EQ(v.buffer->query_phantoms(on_the_end), SelectionRegion(3, 3));
}

}  // namespace
