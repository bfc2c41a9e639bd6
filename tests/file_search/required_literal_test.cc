// The text every match must hold, checked against the regex library the
// search runs: every match it finds in a row's example, and in random
// variations of it (case flipped, letters that fold to ASCII ones, parts
// dropped and doubled), holds the literal, and a file's bytes without the
// literal never match once decoded.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "file_search/required_literal.h"
#include "tandril/text/uregex/uregex.h"
#include "tandril/text/uregex/uregex_flags.h"
#include "tandril/text/view/find_pattern.h"

namespace {

// One row of the table: a pattern, how it is searched, the literal expected from it and a text to
// search. An empty literal means nothing is known about the matches, yet the example must still
// contain one or the row fails.
struct literal_case {
    char const* pattern;
    bool regex;
    bool case_sensitive;
    char const* literal;  // as found, lower case without case
    char const* example;  // a text with a match
};

// Among several runs the rows expect the longest, and the first on a tie: ab*c gives a, not c. A
// repeat ends a run: ab+c gives ab, since more b's may stand before the c. Without case, s and k
// are left out because non-ASCII letters fold to them, so Spin_Lock gives pin_loc and mask gives
// ma.
literal_case const cases[] = {
    {"spin_lock_irqsave", false, true, "spin_lock_irqsave", "x spin_lock_irqsave(&l)"},
    {"Spin_Lock", false, false, "pin_loc", "SPIN_LOCK"},
    {"what?", false, true, "what", "so what?"},
    {"spin_lock(_irq)?\\(", true, true, "spin_lock", "spin_lock_irq(x) spin_lock(y)"},
    {"int\\s+ret;", true, true, "ret;", "int  ret;"},
    {"else\\s*\\{", true, true, "else", "} else {"},
    {"^\\}", true, true, "}", "}\n"},
    {"colou?r", true, true, "colo", "color colour"},
    {"ab*c", true, true, "a", "ac abbbc"},
    {"ab+c", true, true, "ab", "abbc"},
    {"x{2,3}yz", true, true, "yz", "xxyz"},
    {"(?:foo|bar)baz", true, true, "baz", "barbaz"},
    {"a\\.b\\(c\\)", true, true, "a.b(c)", "a.b(c)"},
    {"[abc]+def", true, true, "def", "cabdef"},
    {"mask\\b", true, false, "ma", "MASK;"},
    {"(?<=x)yyy", true, true, "yyy", "xyyy"},
    // Nothing known: an alternative, inline options, long escapes.
    {"foo|bar", true, true, "", "bar"},
    {"(?i)foo", true, true, "", "FOO"},
    {"\\x41BC", true, true, "", "ABC"},
    {"\\QA.B\\E", true, true, "", "A.B"},
    {"caf\xc3\xa9", false, true, "caf", "un caf\xc3\xa9"},
};

// Returns 41 texts, the untouched example first. The same seed gives the same texts, so a failure
// can be repeated.
std::vector<std::u32string> variations(std::u32string const& example, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::u32string> out{example};
    for (int round = 0; round < 40; ++round) {
        std::u32string text = example;
        // Counts down through 0, so a draw of 0 to 3 makes one to four edits. The loop ends early
        // on an emptied text, as the modulo below needs a size above zero.
        for (int edits = int(random() % 4); edits >= 0 && !text.empty(); --edits) {
            size_t const at = random() % text.size();
            switch (random() % 5) {
            case 0: text[at] = text[at] >= 'a' && text[at] <= 'z' ? text[at] - 32 : text[at]; break;
            case 1: text.erase(at, 1); break;
            case 2: text.insert(at, text.substr(at, 1 + random() % 3)); break;
            // The Kelvin sign folds to k but is three bytes in UTF-8, so a literal containing k
            // would not be found in a match that has it. The long s below does the same for s.
            case 3: if (text[at] == 'k' || text[at] == 'K') text[at] = U'\u212A'; break;
            default: if (text[at] == 's' || text[at] == 'S') text[at] = U'\u017F';
            }
        }
        // The unedited copy usually leaves something to match after heavy edits. A pattern tied to
        // a line start, such as ^\}, can still miss it behind the space.
        out.push_back(text + U" " + example);
    }
    return out;
}

bool holds(std::u32string const& match, required_literal const& literal) {
    std::string const bytes = convert_utf32_to_utf8(u32substring(match));
    return literal.found_in(bytes.data(), bytes.size());
}

TEST(required_literal, every_match_holds_the_literal) {
    for (literal_case const& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::u32string const pattern = convert_utf8_to_utf32(substring(c.pattern));
        required_literal const found = find_required_literal(pattern, c.regex, c.case_sensitive);
        EXPECT_EQ(found.text, c.literal);
        uint32_t flags = 0;
        std::u32string const built = build_find_pattern(pattern, c.regex, c.case_sensitive, false, &flags);
        result<uregex> compiled = uregex::parse(built, flags);
        ASSERT_TRUE(compiled.ok()) << compiled.error().message;
        std::atomic<bool> never{false};
        size_t matched = 0;
        unsigned seed = 1;
        for (std::u32string const& text : variations(convert_utf8_to_utf32(substring(c.example)), seed++)) {
            result<std::vector<u32substring>> matches =
                uregex::search_all(compiled.value(), text.data(), text.data() + text.size(), REGEX_NOT_DOT_NEWLINE, never);
            ASSERT_TRUE(matches.ok());
            for (u32substring const& m : matches.value()) {
                ++matched;
                // Rows with an empty literal have nothing to look for, so they only add to the
                // match count.
                if (!found.empty()) {
                    EXPECT_TRUE(holds(std::u32string(m.begin, m.end), found)) << convert_utf32_to_utf8(m);
                }
            }
            // Bytes without the literal: no match in their text either.
            std::string const bytes = convert_utf32_to_utf8(u32substring(text));
            if (!found.empty() && !found.found_in(bytes.data(), bytes.size())) {
                EXPECT_TRUE(matches.value().empty());
            }
        }
        // Without this count, a row whose pattern never matched would pass with none of its
        // matches checked.
        EXPECT_GT(matched, 0u) << "the example has no match";
    }
}

TEST(required_literal, without_case_bytes_are_compared_without_case) {
    required_literal const found = find_required_literal(U"NeEdle", false, false);
    EXPECT_TRUE(found.ignore_case);
    struct row {
        char const* bytes;
        bool holds;
    };
    // The rows cover other case, a text one letter short, a literal inside a longer word, a broken
    // run and no bytes at all.
    row const rows[] = {{"a NEEDLE", true}, {"needl", false}, {"xneedle", true}, {"need le", false}, {"", false}};
    for (row const& r : rows) EXPECT_EQ(found.found_in(r.bytes, strlen(r.bytes)), r.holds) << r.bytes;
}

}  // namespace
