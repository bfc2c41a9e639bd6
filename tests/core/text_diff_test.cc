// Line and character diffs: applying the edits turns the old text into the
// new one, and their size is that of a shortest edit script, computed here
// by the textbook longest-common-subsequence table.

#include "core/text_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Length of the longest common subsequence, for strings and for lists of lines alike. table[i][j]
// holds the answer for the tails a[i..] and b[j..], so filling runs from the ends backwards, and
// the extra last row and column stay 0 for empty tails.
template <class Sequence>
size_t lcs_length(Sequence const& a, Sequence const& b) {
    std::vector<std::vector<size_t>> table(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;) {
        for (size_t j = b.size(); j-- > 0;) {
            // Equal heads extend the answer for both shorter tails; otherwise the better result of
            // dropping one head counts.
            table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
        }
    }
    return table[0][0];
}

// Each line keeps its newline, so "two" and "two\n" are different lines. Empty text gives no
// lines, and a final newline does not add an empty one.
std::vector<std::string> split_lines(std::string const& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Rebuilds the new text from the old one and the edits; offsets are in the
// new text, so the old text is copied up to each edit's place.
std::u32string apply_char_edits(std::u32string const& old_text, std::vector<char_diff_edit> const& edits) {
    std::u32string out;
    size_t x = 0;
    for (char_diff_edit const& e : edits) {
        // Everything in out is already final, so the gap up to the edit's offset is the number of
        // unchanged characters to copy.
        size_t const copy = static_cast<size_t>(e.offset) - out.size();
        out += old_text.substr(x, copy);
        x += copy;
        EXPECT_EQ(old_text.substr(x, static_cast<size_t>(e.removed)), e.removed_text);
        EXPECT_EQ(e.inserted_text.size(), static_cast<size_t>(e.inserted));
        x += static_cast<size_t>(e.removed);
        out += e.inserted_text;
    }
    // Clamped because substr throws when its start lies past the end; a last edit that removes too
    // much then shows up as a failed comparison.
    return out + old_text.substr(std::min(x, old_text.size()));
}

void check_chars(std::u32string const& a, std::u32string const& b) {
    std::vector<char_diff_edit> const edits = diff_chars(a, b);
    EXPECT_EQ(apply_char_edits(a, edits), b);
    size_t changed = 0;
    for (char_diff_edit const& e : edits) {
        changed += static_cast<size_t>(e.removed + e.inserted);
        // An edit that changes nothing would slip past both the rebuilt text and the total, so it
        // is checked here.
        EXPECT_TRUE(e.removed > 0 || e.inserted > 0);
    }
    // Characters outside the common subsequence are each removed or inserted once. For "abcabba"
    // and "cbabac" the subsequence has 4 characters, so the total is 7 + 6 - 8 = 5.
    EXPECT_EQ(changed, a.size() + b.size() - 2 * lcs_length(a, b));
}

TEST(DiffChars, cases) {
    struct diff_case {
        std::u32string a, b;
    };
    diff_case const cases[] = {
        {U"", U""}, {U"", U"abc"}, {U"abc", U""}, {U"abc", U"abc"}, {U"abc", U"abd"},
        {U"a", U"b"}, {U"ab", U"ba"}, {U"abcabba", U"cbabac"}, {U"xaaay", U"aaa"}, {U"\U0001F600a", U"a\U0001F600"},
    };
    for (diff_case const& c : cases) {
        // The label keeps just the low byte of each code point; the comparison itself uses the
        // full values.
        SCOPED_TRACE(std::string(c.a.begin(), c.a.end()) + " -> " + std::string(c.b.begin(), c.b.end()));
        check_chars(c.a, c.b);
    }
}

TEST(DiffChars, edits_of_one_run_are_one_edit_at_its_new_offset) {
    std::vector<char_diff_edit> const edits = diff_chars(U"hello world", U"hello there world");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].removed, 0);
    // Only the size is fixed, because inserting " there" at 5 and "there " at 6 are equally short
    // and give the same text.
    EXPECT_EQ(edits[0].inserted_text.size(), 6u);
    EXPECT_EQ(apply_char_edits(U"hello world", edits), U"hello there world");
}

TEST(DiffChars, random_texts_give_shortest_scripts) {
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        auto make = [&] {
            std::u32string s(random() % 40, U'a');
            // With three letters there are many repeats, and so many competing matches to choose
            // from.
            for (char32_t& c : s) c = U'a' + random() % 3;
            return s;
        };
        std::u32string const a = make();
        // Every fourth round inserts "zz", which cannot occur in a, into the middle of a; the
        // other rounds compare unrelated texts.
        std::u32string const b = round % 4 == 0 ? a.substr(0, a.size() / 2) + U"zz" + a.substr(a.size() / 2) : make();
        SCOPED_TRACE(round);
        check_chars(a, b);
    }
}

void check_lines(std::string const& a, std::string const& b) {
    std::vector<line_diff_block> const blocks = diff_lines(a, b, 0);
    std::string rebuilt;
    size_t x = 0;
    size_t y = 0;
    size_t changed = 0;
    for (line_diff_block const& block : blocks) {
        // Blocks must come in ascending order without overlap. Otherwise the subtractions below
        // would wrap around.
        ASSERT_GE(block.old_begin, x);
        ASSERT_GE(block.new_begin, y);
        // The stretch between blocks is the same in both texts.
        EXPECT_EQ(a.substr(x, block.old_begin - x), b.substr(y, block.new_begin - y));
        rebuilt += a.substr(x, block.old_begin - x);
        rebuilt += b.substr(block.new_begin, block.new_end - block.new_begin);
        // The row is zero-based: it counts the newlines in the new text before the block.
        EXPECT_EQ(block.new_row, std::count(b.begin(), b.begin() + block.new_begin, '\n'));
        // Sizes are counted in whole lines. Going from "one\ntwo" to "one\ntwo\n" replaces the
        // last line, which counts as 2: one line removed and one inserted.
        changed += split_lines(a.substr(block.old_begin, block.old_end - block.old_begin)).size() +
                   split_lines(b.substr(block.new_begin, block.new_end - block.new_begin)).size();
        x = block.old_end;
        y = block.new_end;
    }
    rebuilt += a.substr(x);
    EXPECT_EQ(rebuilt, b);
    std::vector<std::string> const la = split_lines(a), lb = split_lines(b);
    EXPECT_EQ(changed, la.size() + lb.size() - 2 * lcs_length(la, lb));
}

TEST(DiffLines, cases) {
    struct diff_case {
        std::string a, b;
    };
    diff_case const cases[] = {
        {"", ""},
        {"", "one\n"},
        {"one\n", ""},
        {"one\ntwo\n", "one\ntwo\n"},
        {"one\ntwo\nthree\n", "one\nthree\n"},
        {"one\ntwo", "one\ntwo\n"},
        {"a\nb\nc\n", "a\nx\nc\ny\n"},
        {"a\nb\n", "b\na\n"},
    };
    for (diff_case const& c : cases) {
        SCOPED_TRACE(c.a + " -> " + c.b);
        check_lines(c.a, c.b);
    }
}

TEST(DiffLines, a_deleted_line_is_one_block_at_the_row_it_stood_before) {
    std::vector<line_diff_block> const blocks = diff_lines("one\ntwo\nthree\n", "one\nthree\n", 0);
    ASSERT_EQ(blocks.size(), 1u);
    // Row 1; old bytes 4 to 8 hold "two\n"; the new range from 4 to 4 is empty because nothing was
    // inserted.
    EXPECT_EQ(blocks[0], (line_diff_block{1, 4, 8, 4, 4}));
}

TEST(DiffLines, random_line_lists_give_shortest_scripts) {
    std::mt19937 random(5);
    char const* const pool[] = {"alpha\n", "beta\n", "gamma\n", "\n", "delta\n"};
    for (int round = 0; round < 300; ++round) {
        auto make = [&] {
            std::string s;
            for (int n = static_cast<int>(random() % 25); n > 0; --n) s += pool[random() % 5];
            // About a quarter of the texts end in a line without a newline.
            if (random() % 4 == 0) s += "tail";
            return s;
        };
        std::string const a = make();
        std::string const b = make();
        SCOPED_TRACE(round);
        check_lines(a, b);
    }
}

}  // namespace
