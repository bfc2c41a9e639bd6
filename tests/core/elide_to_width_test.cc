#include "core/elide_to_width.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/font_measurer.h"
#include "tests/support/oracle.h"

namespace {

constexpr char32_t ellipsis = U'\u2026';

// Advances from a table, one unit for anything else; counts measurements.
class table_font : public font_measurer {
public:
    explicit table_font(std::map<char32_t, float> widths = {}) : widths(std::move(widths)) {}

    int measured = 0;

protected:
    float measure_advance(char32_t cp) override {
        ++measured;
        auto found = widths.find(cp);
        return found == widths.end() ? 1.0f : found->second;
    }

private:
    std::map<char32_t, float> widths;
};

elide_marks marks_of(std::vector<unsigned long> const& positions) {
    elide_marks marks;
    for (unsigned long p : positions) marks.set(p);
    return marks;
}

std::vector<unsigned long> positions_of(elide_marks const& marks) {
    std::vector<unsigned long> positions;
    for (unsigned long i = 0; i < elide_marks::capacity; ++i)
        if (marks.test(i)) positions.push_back(i);
    return positions;
}

struct elide_case {
    char const* name;
    std::u32string text;
    std::vector<int8_t> weights;  // empty: all zero
    std::vector<unsigned long> marks;
    double limit;
    std::map<char32_t, float> widths;  // of both fonts; others are 1
    std::u32string expected;
    std::vector<unsigned long> expected_marks;
};

TEST(elide_to_width, cases) {
    std::u32string const e(1, ellipsis);
    elide_case const cases[] = {
        {"fits: unchanged, marks past the end cleared", U"abc", {}, {0, 2, 3, 100, 191}, 3, {}, U"abc", {0, 2}},
        {"empty text", U"", {}, {0, 64, 191}, 0, {}, U"", {}},
        {"one code point whatever the limit", U"w", {}, {0}, 0, {{U'w', 50}}, U"w", {0}},
        {"two characters stop at the ellipsis", U"ab", {}, {}, 0, {}, U"a" + e, {}},
        {"a run is lost behind one ellipsis", U"abcdef", {}, {}, 0.5, {}, U"a" + e, {}},
        {"higher weights go first", U"abcdef", {0, 0, 0, 40, 0, 0}, {}, 5, {}, U"ab" + e + U"ef", {}},
        {"wider characters go first", U"abcdef", {}, {}, 5.5, {{U'e', 2.5}}, U"abc" + e + U"f", {}},
        {"fractional ellipsis counts whole", U"abcd", {}, {}, 3.5, {{ellipsis, 0.25f}}, U"a" + e + U"d", {}},
        {"an ellipsis on each side: both merge", U"x" + e + U"c" + e + U"y", {0, 0, 50, 0, -100}, {}, 3, {},
         U"x" + e + U"y", {}},
        {"an ellipsis in the text stops the shortening when it wins", U"a" + e + U"b", {0, 100, 0}, {}, 0, {},
         U"a" + e + U"b", {}},
        {"marks move down with deletions", U"abcdXf", {}, {4}, 4, {}, U"a" + e + U"Xf", {2}},
        {"a marked character that becomes the ellipsis loses its mark", U"aXb", {0, 127, 0}, {1}, 5,
         {{U'a', 2}, {U'X', 2}, {U'b', 2}}, U"a" + e + U"b", {}},
        {"a slash after the first character stays longer", U"a/bcd", {}, {}, 4.5, {}, U"a/" + e + U"d", {}},
        {"matched characters stay longer", U"abcd", {}, {1}, 3, {}, U"ab" + e, {1}},
    };
    for (auto const& c : cases) {
        std::vector<int8_t> weights = c.weights;
        weights.resize(c.text.size(), 0);
        table_font regular(c.widths), marked(c.widths);
        elide_marks marks = marks_of(c.marks);
        std::u32string const result = elide_to_width(c.text, weights.data(), regular, marked, &marks, c.limit);
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(positions_of(marks), c.expected_marks) << c.name;
    }
}

TEST(elide_to_width, marked_characters_are_measured_with_the_marked_font) {
    table_font regular({{U'b', 1}});
    table_font marked({{U'b', 4}});
    elide_marks marks = marks_of({1});
    // With the marked font 'b' is 4 wide, so the text is 6 wide and must
    // shrink even though the regular font would make it 3.
    std::u32string const result = elide_to_width(U"abc", std::vector<int8_t>(3).data(), regular, marked, &marks, 5);
    EXPECT_EQ(result, U"a\u2026");
    // Each distinct code point is measured once per font, the ellipsis once.
    EXPECT_EQ(regular.measured, 3);
    EXPECT_EQ(marked.measured, 1);
}

// A font whose advances are quarter units, so that every sum is exact in
// both languages.
class quarter_font : public font_measurer {
public:
    explicit quarter_font(unsigned salt) : salt(salt) {}
    static float width(char32_t cp, unsigned salt) { return 0.25f * static_cast<float>(1 + (cp * 2654435761u ^ salt) % 13); }

protected:
    float measure_advance(char32_t cp) override { return width(cp, salt); }

private:
    unsigned salt;
};

// The shortening as described, written again over plain lists.
char const* const reference_elide = R"(
import json, math, sys
E = 0x2026
for line in sys.stdin:
    c = json.loads(line)
    text = list(c['text'])
    marked = set(c['marks'])
    widths, priorities, flags = [], [], []
    total = 0.0
    for i, cp in enumerate(text):
        m = i < 192 and i in marked
        w = c['marked_widths'][i] if m else c['widths'][i]
        p = c['weights'][i] - (55 if m else 0)
        if cp == ord('/') and i > 0:
            p -= 61
        p += math.ceil(w)
        widths.append(w); priorities.append(p); flags.append(m)
        total += w
    ell = math.ceil(c['ellipsis'])
    while total > c['limit'] and len(text) >= 2:
        n = len(text)
        def near(i):
            return text[i - 1] == E or (i + 1 < n and text[i + 1] == E)
        best = max(range(1, n), key=lambda i: (priorities[i] + (100 if near(i) else 0), -i))
        if text[best] == E:
            break
        total -= widths[best]
        before = text[best - 1] == E
        after = best + 1 < n and text[best + 1] == E
        if before or after:
            k = 2 if before and after else 1
            if k == 2:
                total -= widths[best + 1]
            for lst in (text, widths, priorities, flags):
                del lst[best:best + k]
        else:
            text[best] = E
            widths[best], priorities[best], flags[best] = ell, -128, False
            total += ell
    print(json.dumps({'text': text, 'marks': [j for j, f in enumerate(flags) if f and j < 192]}))
)";

TEST(elide_to_width, matches_a_reference_on_random_texts) {
    std::mt19937 rng(1180);
    char32_t const pool[] = {U'a', U'b', U'c', U'x', U'/', U'/', U'.', U' ', ellipsis, U'\u00e9', U'\u4e2d', U'\U0001F600'};
    unsigned const regular_salt = 7, marked_salt = 11;

    struct random_case {
        std::u32string text;
        std::vector<int8_t> weights;
        elide_marks marks;
        double limit;
    };
    std::vector<random_case> cases;
    std::ostringstream input;
    for (int n = 0; n < 400; ++n) {
        random_case c;
        size_t const length = rng() % (n < 350 ? 40 : 230);
        double full = 0;
        for (size_t i = 0; i < length; ++i) {
            char32_t const cp = pool[rng() % std::size(pool)];
            c.text.push_back(cp);
            c.weights.push_back(static_cast<int8_t>(static_cast<int>(rng() % 256) - 128));
            if (rng() % 4 == 0) c.marks.set(i);
            full += quarter_font::width(cp, regular_salt);
        }
        // Some positions past the end are marked too.
        for (int k = 0; k < 3; ++k) c.marks.set(rng() % 192);
        c.limit = full * static_cast<double>(rng() % 1200) / 1000.0;

        input << "{\"text\":[";
        for (size_t i = 0; i < length; ++i) input << (i ? "," : "") << static_cast<uint32_t>(c.text[i]);
        input << "],\"weights\":[";
        for (size_t i = 0; i < length; ++i) input << (i ? "," : "") << int(c.weights[i]);
        input << "],\"marks\":[";
        bool first = true;
        for (unsigned long i = 0; i < elide_marks::capacity; ++i)
            if (c.marks.test(i)) input << (first ? "" : ",") << i, first = false;
        input << "],\"widths\":[";
        for (size_t i = 0; i < length; ++i) input << (i ? "," : "") << quarter_font::width(c.text[i], regular_salt);
        input << "],\"marked_widths\":[";
        for (size_t i = 0; i < length; ++i) input << (i ? "," : "") << quarter_font::width(c.text[i], marked_salt);
        char limit[40];
        std::snprintf(limit, sizeof limit, "%.17g", c.limit);
        input << "],\"ellipsis\":" << quarter_font::width(ellipsis, regular_salt) << ",\"limit\":" << limit << "}\n";
        cases.push_back(std::move(c));
    }

    std::istringstream expected(test_support::run_python(reference_elide, input.str()));
    for (size_t n = 0; n < cases.size(); ++n) {
        random_case& c = cases[n];
        quarter_font regular(regular_salt), marked(marked_salt);
        std::u32string const result = elide_to_width(c.text, c.weights.data(), regular, marked, &c.marks, c.limit);

        std::ostringstream got;
        got << "{\"text\": [";
        for (size_t i = 0; i < result.size(); ++i) got << (i ? ", " : "") << static_cast<uint32_t>(result[i]);
        got << "], \"marks\": [";
        std::vector<unsigned long> const marks = positions_of(c.marks);
        for (size_t i = 0; i < marks.size(); ++i) got << (i ? ", " : "") << marks[i];
        got << "]}";
        std::string line;
        ASSERT_TRUE(std::getline(expected, line));
        EXPECT_EQ(got.str(), line) << "case " << n;
    }
}

}  // namespace
