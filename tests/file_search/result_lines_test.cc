// The lines a file's matches give, with their regions and context, checked
// against a direct oracle: for every line, the matches that touch it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "file_search/result_lines.h"

namespace {

// "line: a-b a-b" for every written line, "line" alone for context lines.
std::vector<std::string> described(std::vector<result_line> const& lines) {
    std::vector<std::string> out;
    for (result_line const& l : lines) {
        std::string s = std::to_string(l.line);
        for (SelectionRegion const& r : l.regions) s += " " + std::to_string(r.a) + "-" + std::to_string(r.b);
        out.push_back(s);
    }
    return out;
}

// The matches given as character offsets into the text.
std::vector<u32substring> spans(std::u32string const& text, std::vector<std::pair<int, int>> const& offsets) {
    std::vector<u32substring> out;
    for (auto [a, b] : offsets) out.emplace_back(text.data() + a, text.data() + b);
    return out;
}

std::u32string numbered_lines(int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i) text += U"line" + std::u32string(size_t(i % 3), U'x') + U"\n";
    return text;
}

TEST(append_result_lines, a_match_spanning_lines_enters_each_line_relative_to_its_start) {
    std::u32string const text = U"l0\nl1\nl2\nabc\nd\nefg\nl6";
    // "bc\nd\nef": from line 3 column 1 to line 5 column 2.
    int const a = 10, b = 17;
    ASSERT_EQ(text.substr(size_t(a), size_t(b - a)), U"bc\nd\nef");
    std::vector<result_line> lines;
    std::atomic<int64_t> used{0};
    EXPECT_TRUE(append_result_lines(text, spans(text, {{a, b}}), 0, {&used, 0}, &lines));
    EXPECT_EQ(described(lines), (std::vector<std::string>{"3 1-8", "4 -3-4", "5 -5-2"}));
    EXPECT_EQ(lines[1].text, U"d");
}

TEST(append_result_lines, context_lines_merge_and_stop_at_the_text_ends) {
    std::u32string const text = numbered_lines(20);
    auto at_line = [&](int line) {
        size_t start = 0;
        for (int i = 0; i < line; ++i) start = text.find(U'\n', start) + 1;
        return int(start);
    };
    struct {
        std::vector<int> match_lines;
        int context;
        std::vector<std::string> expected;
    } const cases[] = {
        {{10, 12}, 2, {"8", "9", "10 0-2", "11", "12 0-2", "13", "14"}},
        {{0}, 2, {"0 0-2", "1", "2"}},
        // The text ends with a line break: its empty last line is line 20.
        {{19}, 3, {"16", "17", "18", "19 0-2", "20"}},
        {{5, 12}, 0, {"5 0-2", "12 0-2"}},
        {{5, 12}, 3, {"2", "3", "4", "5 0-2", "6", "7", "8", "9", "10", "11", "12 0-2", "13", "14", "15"}},
    };
    for (auto const& c : cases) {
        std::vector<std::pair<int, int>> offsets;
        for (int line : c.match_lines) offsets.emplace_back(at_line(line), at_line(line) + 2);
        std::vector<result_line> lines;
        std::atomic<int64_t> used{0};
        EXPECT_TRUE(append_result_lines(text, spans(text, offsets), c.context, {&used, 0}, &lines));
        EXPECT_EQ(described(lines), c.expected) << c.context;
    }
}

TEST(append_result_lines, empty_matches_count_but_give_no_region_and_two_on_a_line_keep_their_order) {
    std::u32string const text = U"aXbX\nc";
    std::vector<result_line> lines;
    std::atomic<int64_t> used{0};
    EXPECT_TRUE(append_result_lines(text, spans(text, {{1, 2}, {3, 3}, {3, 4}}), 0, {&used, 0}, &lines));
    EXPECT_EQ(described(lines), (std::vector<std::string>{"0 1-2 3-4"}));
}

TEST(append_result_lines, the_line_that_passes_the_size_limit_is_the_last) {
    std::u32string const text = numbered_lines(10);  // lines of 4 to 6 characters
    std::vector<std::pair<int, int>> offsets;
    for (size_t p = 0; (p = text.find(U"line", p)) != std::u32string::npos; p += 4) offsets.emplace_back(int(p), int(p) + 4);
    // Costs 28, 29, 30, ... : 28 + 29 = 57 <= 60, the third takes it to 87.
    std::vector<result_line> lines;
    std::atomic<int64_t> used{0};
    EXPECT_FALSE(append_result_lines(text, spans(text, offsets), 0, {&used, 60}, &lines));
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(used.load(), 28 + 29 + 30);
    // A limit that is never reached.
    lines.clear();
    used = 0;
    EXPECT_TRUE(append_result_lines(text, spans(text, offsets), 0, {&used, 10000}, &lines));
    EXPECT_EQ(lines.size(), 10u);
}

// The lines as the text's whole line table gives them: each match entered
// on every line from the one holding its start to the one holding its end
// position, then the context around every entered line.
std::vector<std::string> by_line_table(std::u32string const& text, std::vector<std::pair<int, int>> const& offsets,
                                       int context) {
    std::vector<int> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == U'\n') starts.push_back(int(i) + 1);
    auto line_of = [&](int p) { return int(std::upper_bound(starts.begin(), starts.end(), p) - starts.begin()) - 1; };
    std::vector<std::vector<std::pair<int, int>>> regions(starts.size());
    std::vector<bool> written(starts.size());
    for (auto [a, b] : offsets) {
        for (int line = line_of(a); line <= line_of(b); ++line) {
            if (a != b) regions[size_t(line)].emplace_back(a - starts[size_t(line)], b - starts[size_t(line)]);
            for (int k = -context; k <= context; ++k)
                if (line + k >= 0 && line + k < int(starts.size())) written[size_t(line + k)] = true;
        }
    }
    std::vector<std::string> out;
    for (size_t line = 0; line < starts.size(); ++line) {
        if (!written[line]) continue;
        std::string s = std::to_string(line);
        for (auto [a, b] : regions[line]) s += " " + std::to_string(a) + "-" + std::to_string(b);
        out.push_back(s);
    }
    return out;
}

TEST(append_result_lines, random_texts_give_the_lines_of_the_whole_line_table) {
    std::mt19937 random(100);
    for (int round = 0; round < 3000; ++round) {
        std::u32string text;
        int const length = int(random() % 40);
        for (int i = 0; i < length; ++i) text += random() % 4 == 0 ? U'\n' : U'a';
        // Non-overlapping matches in text order, empty ones and ones
        // ending after a break among them.
        std::vector<std::pair<int, int>> offsets;
        for (int at = int(random() % 6); at <= length; at += 1 + int(random() % 8)) {
            int const end = std::min(length, at + int(random() % 7));
            offsets.emplace_back(at, end);
            at = end;
        }
        int const context = int(random() % 4);
        std::vector<result_line> lines;
        std::atomic<int64_t> used{0};
        EXPECT_TRUE(append_result_lines(text, spans(text, offsets), context, {&used, 0}, &lines));
        ASSERT_EQ(described(lines), by_line_table(text, offsets, context)) << "round " << round;
        for (result_line const& l : lines) {
            size_t start = 0;
            for (uint32_t i = 0; i < l.line; ++i) start = text.find(U'\n', start) + 1;
            ASSERT_EQ(l.text, text.substr(start, text.find(U'\n', start) - start)) << "round " << round;
        }
    }
}

}  // namespace
