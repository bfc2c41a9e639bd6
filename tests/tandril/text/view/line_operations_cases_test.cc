// Hand-picked cases of the line operations: brackets while joining, the last
// line without a newline, adjacent lines moving as one block, and a
// read-only buffer left alone; one undo takes an operation back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/duplicate_lines.h"
#include "tandril/text/view/join_lines.h"
#include "tandril/text/view/selected_lines.h"
#include "tandril/text/view/split_selection_into_lines.h"
#include "tandril/text/view/swap_lines.h"
#include "tandril/text/view/trim_trailing_white_space.h"

namespace {

using spans = std::vector<std::pair<int64_t, int64_t>>;
using operation = void (*)(TextBufferView&);

// A table entry is a plain function of the view alone, so this wrapper fixes the two flags. With
// both false, white space up to a caret survives: in "a  \nb " with the caret at 2, the space
// before the caret stays and the one after it goes, giving "a \nb".
void trim_keeping_carets(TextBufferView& view) { trim_trailing_white_space(view, false, false); }

// Positions are code point offsets. The last two fields hold for a writable buffer only; the
// read-only run expects `before` and `selection` back unchanged.
struct line_case {
    char const* name;
    operation run;
    std::u32string before;
    spans selection;
    std::u32string after;
    spans selected;
};

// Carets are expected to travel with their text. In "two adjacent lines up" the carets 2 and 4 sit
// on b and c; both lines go above "a\n", so each caret drops by 2, to 0 and 2. In "the last line
// up" the caret at the end of b moves from 3 to 1, and the newline stays between the lines
// although b had none of its own.
line_case const cases[] = {
    {"words of a one-line selection", split_selection_into_lines, U"ab cd", {{0, 5}}, U"ab cd", {{0, 2}, {3, 5}}},
    {"three lines", split_selection_into_lines, U"a\nb\nc", {{0, 5}}, U"a\nb\nc", {{0, 1}, {2, 3}, {4, 5}}},
    {"a lone caret", split_selection_into_lines, U"ab", {{1, 1}}, U"ab", {{1, 1}}},
    {"join after a parenthesis", join_lines, U"f(\n  x", {{0, 0}}, U"f(x", {{2, 2}}},
    {"join blank-separated lines", join_lines, U"a   \n  b", {{0, 0}}, U"a b", {{1, 1}}},
    {"join the last line", join_lines, U"a\nb", {{2, 2}}, U"a\nb", {{3, 3}}},
    {"duplicate the last line", duplicate_lines, U"a\nbc", {{3, 3}}, U"a\nbc\nbc", {{6, 6}}},
    {"duplicate a region", duplicate_lines, U"abc", {{0, 2}}, U"ababc", {{2, 4}}},
    {"swap the first line up", swap_lines_up, U"a\nb", {{0, 0}}, U"a\nb", {{0, 0}}},
    {"swap the last line down", swap_lines_down, U"a\nb", {{2, 2}}, U"a\nb", {{2, 2}}},
    {"two adjacent lines up", swap_lines_up, U"a\nb\nc\n", {{2, 2}, {4, 4}}, U"b\nc\na\n", {{0, 0}, {2, 2}}},
    {"second-to-last down", swap_lines_down, U"a\nb", {{0, 0}}, U"b\na", {{2, 2}}},
    {"the last line up", swap_lines_up, U"a\nb", {{3, 3}}, U"b\na", {{1, 1}}},
    {"white space before a caret", trim_keeping_carets, U"a  \nb ", {{2, 2}}, U"a \nb", {{2, 2}}},
};

// Runs each case twice, writable and read-only, on a new buffer each time, so that no text,
// selection or undo history carries over from one run to the next.
TEST(line_operations_cases, table) {
    init_core();
    SyntaxLoader loader;
    for (line_case const& c : cases) {
        for (bool read_only : {false, true}) {
            SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
            buffer->insert(0, c.before, true, true);
            SP<TextBufferView> view = buffer->create_view(nullptr, true);
            SelectionSet selection;
            for (auto [a, b] : c.selection) selection.add(SelectionRegion(a, b));
            view->edit_selection() = selection;
            // Set only after the text and selection are in place, so that the operation is the
            // first thing to meet the flag.
            buffer->read_only = read_only;
            c.run(*view);
            spans got;
            // Takes a and b as they are rather than begin and end, so a selection that comes back
            // reversed counts as a difference.
            for (SelectionRegion const& r : view->selection()) got.emplace_back(r.a, r.b);
            std::u32string const text = buffer->substr(SelectionRegion(0, buffer->size()));
            EXPECT_EQ(convert_utf32_to_utf8(u32substring(text)),
                      convert_utf32_to_utf8(u32substring(read_only ? c.before : c.after)))
                << c.name << (read_only ? " (read-only)" : "");
            // A read-only buffer must keep its selection too, not just its text.
            EXPECT_EQ(got, read_only ? c.selection : c.selected) << c.name << (read_only ? " (read-only)" : "");
            // The whole operation is one undo group.
            if (!read_only && text != c.before) {
                // A single call has to bring back the whole starting text. Cases that left the
                // text as it was are skipped, having no change to take back.
                buffer->undo(view.get());
                EXPECT_EQ(convert_utf32_to_utf8(u32substring(buffer->substr(SelectionRegion(0, buffer->size())))),
                          convert_utf32_to_utf8(u32substring(c.before)))
                    << c.name << " undone";
            }
        }
    }
}

// A region ending exactly at a line's start doesn't take in that line: {1, 3} gives only [0, 2). A
// caret there does: {3, 3} gives [3, 5). Direction makes no difference, and ends outside the text,
// as in {-4, 40}, are cut to it.
TEST(line_operations_cases, lines_of_a_region) {
    // "ab\ncd\nef": lines [0, 2), [3, 5), [6, 8).
    struct region_case {
        SelectionRegion region;
        spans lines;
    } const regions[] = {
        {{1, 1}, {{0, 2}}},
        {{1, 4}, {{0, 2}, {3, 5}}},
        {{4, 1}, {{0, 2}, {3, 5}}},
        {{1, 3}, {{0, 2}}},
        {{3, 3}, {{3, 5}}},
        {{7, 8}, {{6, 8}}},
        {{-4, 40}, {{0, 2}, {3, 5}, {6, 8}}},
    };
    init_core();
    SyntaxLoader loader;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
    buffer->insert(0, U"ab\ncd\nef", true, true);
    SP<TextBufferView> view = buffer->create_view(nullptr, true);
    for (region_case const& c : regions) {
        spans got;
        for (SelectionRegion const& r : lines_of_region(*view, c.region)) got.emplace_back(r.a, r.b);
        EXPECT_EQ(got, c.lines) << c.region.a << ".." << c.region.b;
    }
}

}  // namespace
