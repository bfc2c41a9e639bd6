// Which patterns a search may cut at line breaks: a wrong "line bound"
// would make the backward search miss or invent matches, so every way of
// matching a line break or looking ahead must come out as not line bound.

#include "tandril/text/uregex/line_bound_pattern.h"

#include <gtest/gtest.h>

#include "core/utf_conversions.h"
#include "tandril/text/uregex/uregex_flags.h"

namespace {

struct pattern_case {
    char32_t const* pattern;
    uint32_t flags;
    bool line_bound;
};

pattern_case const cases[] = {
    {U"\\bword\\b", 0, true},
    {U"a.b", 0, true},
    {U"(?:ab|c)+\\d{2,}", 0, true},
    {U"(?<=x)y(?<!z)", 0, true},
    {U"(a)\\1", 0, true},
    {U"[a-z_\\]\\w]", 0, true},
    {U"[]a]", 0, true},
    {U"^\\t\\.$", 0, true},
    {U"a\nb", 0, false},
    {U"a\nb", REGEX_LITERAL, false},
    {U"a(?=b)", REGEX_LITERAL, true},
    {U"\\n", 0, false},
    {U"\\s", 0, false},
    {U"\\W", 0, false},
    {U"\\D", 0, false},
    {U"\\x0a", 0, false},
    {U"\\012", 0, false},
    {U"\\10", 0, false},
    {U"\\R", 0, false},
    {U"\\v", 0, false},
    {U"\\p{Cc}", 0, false},
    {U"\\Qa\\E", 0, false},
    {U"[^a]", 0, false},
    {U"[\\s]", 0, false},
    {U"[[:space:]]", 0, false},
    {U"[\t-z]", 0, false},
    {U"[\\t-z]", 0, false},
    {U"[ -z]", 0, true},
    {U"[a\n]", 0, false},
    {U"a(?=b)", 0, false},
    {U"a(?!b)", 0, false},
    {U"(?s).", 0, false},
    {U"(?x)a", 0, false},
    {U"(*SKIP)a", 0, false},
    {U"a\\'", 0, false},
    {U"\\`a", 0, false},
    {U"a\\z", 0, false},
    {U"a\\Z", 0, false},
    {U"[ab", 0, false},
    {U"a\\", 0, false},
};

TEST(line_bound_pattern, tells_which_patterns_stay_inside_a_line) {
    for (pattern_case const& c : cases) {
        std::u32string const pattern(c.pattern);
        EXPECT_EQ(is_line_bound_pattern(pattern, c.flags), c.line_bound)
            << convert_utf32_to_utf8(u32substring(pattern)) << " flags " << c.flags;
    }
}

}  // namespace
