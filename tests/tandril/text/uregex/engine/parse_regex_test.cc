/*
 * Checks parse_regex by its printed syntax tree or by its error text and position. Tables of
 * pattern and expected string go through parsed(), which folds both outcomes into one string.
 * Tests that need the group count, or only whether a root exists, call parse_regex themselves and
 * pass one cache through several calls.
 */
#include "tandril/text/uregex/engine/parser/parse_regex.h"

#include <gtest/gtest.h>

#include "tests/tandril/text/uregex/engine/tree_text.h"

namespace {

using regex_testing::tree_text;

// The printed tree, or "error: text @line:column".
std::string parsed(std::string const& pattern, int flags = 0, int32_t group_limit = -1) {
    // A new cache per call, so no table row depends on the patterns parsed before it.
    RegexCompileCache cache;
    regex_parse_result const r = parse_regex(substring(pattern), flags, group_limit, cache);
    // A null root is the sign of failure, and only then are the error fields read. Line and column
    // both count from 0.
    if (!r.root) {
        return "error: " + r.error_text + " @" + std::to_string(r.error_line) + ":" + std::to_string(r.error_column);
    }
    return tree_text(r.root);
}

// Both are C strings, so a pattern with a NUL character cannot be written in these tables.
struct parse_case {
    char const* pattern;
    char const* expected;
};

// How to read the trees: sequences nest to the right and alternations to the left, and groups are
// numbered from 0. A repeat's maximum of 0 means no upper bound, so "a{2,}" and "a{2,0}" print
// alike, while "a{0}" is marked "empty only". "\\0" takes two more octal digits, so "\\0101" is
// U+0008 followed by a literal 1. An option set inside a group ends with it: in "(?:(?i)a)b" the b
// keeps its case.
TEST(parse_regex, trees_and_errors_of_the_dialect) {
    // Look-behind alternatives of different lengths are split. For "(?<=a|bc)" one match is
    // enough, so the parts are joined by Alt; for "(?<!a|bc)" neither may match, so they stand in
    // sequence. A negated "^" likewise becomes an anchor of its own, Anchor(4,0) against the plain
    // Anchor(4,4).
    parse_case const cases[] = {
        {"abc", "Concat(a, Concat(b, c))"},
        {"a|b|c", "Alt(Alt(a, b), c)"},
        {"", "Empty"},
        {"a|", "Alt(a, Empty)"},
        {"a{,}", "Repeat(a, 0, 0)"},
        {"a{3}", "Repeat(a, 3, 3)"},
        {"a{3,3}", "Repeat(a, 3, 3)"},
        {"a{2,}", "Repeat(a, 2, 0)"},
        {"a{2,0}", "Repeat(a, 2, 0)"},
        {"a{0}", "Repeat(a, 0, 0, empty only)"},
        {"a{0,0}", "Repeat(a, 0, 0, empty only)"},
        {"a{,0}", "Repeat(a, 0, 0, empty only)"},
        {"a{,5}?", "LazyRepeat(a, 0, 5)"},
        {"a{x}", "error: Invalid decimal digit @0:2"},
        {"a{1000}", "error: Repeat must be less than 1,000 @0:1"},
        {"a{999}", "Repeat(a, 999, 999)"},
        {"a{5,2}", "error: Maximum repeat is smaller than minimum @0:1"},
        {"{", "{"},
        {"a{}", "Concat(a, Concat({, }))"},
        {"a{1,2,3}", "error: Invalid decimal digit @0:5"},
        {"a**", "error: Invalid target for quantifier @0:2"},
        {"(?:a*)*", "Star(Concat(Star(a), Empty))"},
        {"(a*)*", "Star(Group0(Star(a)))"},
        {"*a", "error: Unexpected quantifier @0:0"},
        {"a|*", "Star(Alt(a, Empty))"},
        {"a*?", "LazyStar(a)"},
        {"a+?", "LazyPlus(a)"},
        {"a??", "LazyOptional(a)"},
        // A possessive repeat gives nothing back: what follows it cannot
        // start with what it repeats.
        {"a*+", "Concat(Concat(Star(a), NegativeLookahead(a)), Empty)"},
        {"a?+", "Concat(Alt(a, NegativeLookahead(a)), Empty)"},
        {"a++b", "Concat(Concat(Concat(Plus(a), NegativeLookahead(a)), Empty), b)"},
        {"a++*", "error: Invalid target for quantifier @0:3"},
        // A loop followed by more: no longer loop leaves the rest a match.
        {"(?>a*a)", "Concat(Concat(Concat(Star(a), NegativeLookahead(Concat(Plus(a), a))), a), Empty)"},
        {"(?>a|ab)", "Concat(Alt(a, Concat(NegativeLookahead(a), Concat(a, b))), Empty)"},
        // What ends in one place is kept as it is.
        {"(?>(a)b*c)", "Concat(Concat(Group0(a), Concat(Star(b), c)), Empty)"},
        {"(?:(?i)a)b", "Concat(Alt(a, A), b)"},
        {"(?i:a)a", "Concat(Alt(a, A), a)"},
        {"(?i)a(?-i)a", "Concat(Alt(a, A), a)"},
        {"(?i)k", "Alt(Alt(k, K), U+212A)"},
        {"(?i)\\x{212A}", "Alt(Alt(U+212A, K), k)"},
        {"(?i)s", "Alt(Alt(s, S), U+017F)"},
        {"(?x) a b # c\n c", "Concat(a, Concat(b, c))"},
        {"(?m).", "AnyChar"},
        {".", "Any"},
        {"a)", "error: Unexpected close bracket @0:1"},
        {"(a", "error: Unexpected EOF @0:2"},
        {"(?P<n>x)", "error: Unexpected quantifier @0:1"},
        {"\\q", "q"},
        {"\\0101", "Concat(U+0008, 1)"},
        {"\\09", "error: Invalid octal digit @0:2"},
        {"\\0", "error: Unexpected EOF @0:2"},
        {"\\x41\\x{1F600}", "Concat(A, U+1F600)"},
        {"\\x4g", "error: Invalid hex digit @0:3"},
        {"\\x{}", "error: Expected hex digit @0:3"},
        {"\\x{123456789}", "error: Expected } @0:11"},
        {"\\x{110000}", "error: Invalid escape @0:0"},
        {"\\cA\\C-a", "Concat(U+0001, U+0001)"},
        {"\\c1", "error: Invalid escape @0:0"},
        {"\\Ca", "error: Invalid escape @0:0"},
        {"\\t\\n\\v\\f\\r\\e", "Concat(U+0009, Concat(U+000A, Concat(U+000B, Concat(U+000C, Concat(U+000D, U+001B)))))"},
        {"\\b\\B\\A\\Z\\z^$", "Concat(Anchor(10,10), Concat(Anchor(10,0), Concat(Anchor(1,1), Concat(Anchor(2,2), "
                              "Concat(Anchor(2,2), Concat(Anchor(4,4), Anchor(8,8)))))))"},
        {"\xFF", "error: Invalid UTF-8 @0:0"},
        {"ab\xC3", "error: Invalid UTF-8 @0:2"},
        {"a\nb\xED\xA0\x80", "error: Invalid UTF-8 @1:1"},
        {"\xC3\xA9", "U+00E9"},
        {"a(?i", "a"},
        {"(a(?i", "error: Unexpected EOF @0:5"},
        {"(?#note)a", "a"},
        {"(?#note", "error: Unexpected EOF while looking for end of comment @0:7"},
        {"(?z)", "error: Unexpected quantifier @0:1"},
        {"(?iz)", "error: Undefined group option @0:3"},
        {"(?=a)b", "Concat(Lookahead(a), b)"},
        {"(?!a)", "NegativeLookahead(a)"},
        // A look-behind is kept whole; one-character alternatives share a test.
        {"(?<=a|b)c", "Concat(Concat(Lookbehind, Empty), c)"},
        {"(?<=a|bc)", "Concat(Alt(Lookbehind, Lookbehind), Empty)"},
        {"(?<!a|bc)", "Concat(Concat(NegativeLookbehind, NegativeLookbehind), Empty)"},
        {"(?<!^|a)", "Concat(Concat(Anchor(4,0), NegativeLookbehind), Empty)"},
        {"(?<=)", "Concat(Empty, Empty)"},
        {"(?<!)", "Concat(NegativeLookahead(Empty), Empty)"},
        {"[a-c]\\d", "Concat(Class, Class)"},
        {"[a", "error: Unclosed character class @0:2"},
        {"[z-a]", "error: Empty range @0:3"},
        {"[a-\\d]", "error: Expected character in range @0:3"},
        {"[[:foo:]]", "error: Unknown POSIX class: foo @0:1"},
        {"[[:alpha]", "error: Unclosed POSIX bracket in character class @0:1"},
        {"\\p{lu}", "error: Unknown category name \"lu\" @0:0"},
        {"\\pL", "error: Expected { @0:2"},
        {"\\p{}", "error: Expected category name @0:3"},
        {"\\p{Lu", "error: Expected } @0:3"},
        {"a\\", "error: Unexpected EOF @0:2"},
    };
    // EXPECT lets the remaining rows run after a failure, and the streamed pattern tells which row
    // failed.
    for (parse_case const& c : cases) EXPECT_EQ(parsed(c.pattern), c.expected) << c.pattern;
}

// The position is where the refused construct starts, not where the parser noticed it: "b(?<!a+)"
// reports column 1, its opening bracket. A possessive repeat is reported at its quantifier, column
// 8 in "(?:a|b?)++".
TEST(parse_regex, refusals_name_the_construct) {
    // Several rows are near neighbours of accepted ones above. "(?<!^|a)" parses because the
    // anchor is a whole alternative, while "x(?<=^a)" mixes it with a character. "(?<=a|bc)"
    // parses, but seven such choices in a row spell 2^7 = 128 strings, which is too many.
    parse_case const cases[] = {
        {"(?<=a*)b", "error: Look behind of variable length is not supported @0:0"},
        {"b(?<!a+)", "error: Look behind of variable length is not supported @0:1"},
        {"(?<!(a))b", "error: Captures in look behind are not supported @0:0"},
        {"x(?<=^a)", "error: Anchors inside a look behind are not supported @0:1"},
        {"(?<=a\\b)", "error: Anchors inside a look behind are not supported @0:0"},
        {"(?<=a|\\z)", "error: Invalid pattern in look behind @0:0"},
        {"(?<=a{32})", "error: Look behind is too long @0:0"},
        {"(?<=(?:a|bc){7})", "error: Look behind has too many alternatives @0:0"},
        {"(?<=(?=a)b)", "error: Lookarounds inside a look behind are not supported @0:0"},
        {"x(?>(?:a|ab)*c)", "error: Atomic groups are not supported @0:1"},
        {"(?<1a>a)", "error: Named captures are not supported @0:0"},
        {"x(?<a-b>a)", "error: Named captures are not supported @0:1"},
        {"(?<>a)", "error: Named captures are not supported @0:0"},
        {"(?<name", "error: Named captures are not supported @0:0"},
        {"(a)\\1", "error: Back references are unsupported @0:3"},
        {"x\\9", "error: Back references are unsupported @0:1"},
        {"\\k<a>", "error: \\k is unsupported @0:0"},
        {"\\g<1>", "error: \\g is unsupported @0:0"},
        {"(?<=a|\\G)", "error: \\G in a look behind is unsupported @0:0"},
        {"(?:a|b?)++", "error: Possessive quantifiers are unsupported @0:8"},
    };
    for (parse_case const& c : cases) EXPECT_EQ(parsed(c.pattern), c.expected) << c.pattern;
    // A long body is refused before its depth could exhaust the stack.
    EXPECT_EQ(parsed("(?<=" + std::string(100000, 'a') + ")"), "error: Look behind is too long @0:0");
}

// The first pattern holds three faults: the unbounded look-behind, the back reference and the
// reversed range. Only the leftmost may be reported.
TEST(parse_regex, the_first_error_wins_and_the_rest_is_not_read) {
    EXPECT_EQ(parsed("(?<=a*)\\1[z-a"), "error: Look behind of variable length is not supported @0:0");
    // Each line feed raises the line and restarts the column: two of them and two spaces put the
    // escape at 2:2.
    EXPECT_EQ(parsed("ab\ncd\n  \\k"), "error: \\k is unsupported @2:2");
}

// A limit of 0 captures nothing and -1 sets no limit. A group past the limit still groups but
// leaves no node in the tree, and group_count leaves it out.
TEST(parse_regex, group_limit_decides_which_groups_capture) {
    RegexCompileCache cache;
    regex_parse_result none = parse_regex("(a)(b)", 0, 0, cache);
    EXPECT_EQ(none.group_count, 0u);
    EXPECT_EQ(tree_text(none.root), "Concat(a, b)");
    regex_parse_result all = parse_regex("(a)(b)", 0, -1, cache);
    EXPECT_EQ(all.group_count, 2u);
    EXPECT_EQ(tree_text(all.root), "Concat(Group0(a), Group1(b))");
    // Groups count by their opening brackets: (a) is 0, the outer bracket around b is 1, and the
    // inner one, third in order, is past the limit of 2.
    regex_parse_result one = parse_regex("(a)((b))", 0, 2, cache);
    EXPECT_EQ(one.group_count, 2u);
    EXPECT_EQ(tree_text(one.root), "Concat(Group0(a), Group1(b))");
}

// The anchors follow the whole pattern, so they test the end of a finished match. With both flags,
// the one for REGEX_REFUSE_EMPTY comes first.
TEST(parse_regex, refuse_flags_append_their_anchors) {
    EXPECT_EQ(parsed("a", REGEX_REFUSE_EMPTY), "Concat(a, Anchor(20,0))");
    EXPECT_EQ(parsed("a", REGEX_REFUSE_EMPTY | REGEX_REFUSE_EMPTY_AT_START),
              "Concat(Concat(a, Anchor(20,0)), Anchor(40,0))");
}

// A caller with a backtracking library for them can have every atomic
// group and possessive repeat refused, even one kept as it is.
TEST(parse_regex, the_atomic_refusal_flag_refuses_every_form) {
    // Without the flag such simple forms are rewritten with lookaheads or kept, as the first table
    // shows.
    EXPECT_EQ(parsed("x(?>a)", REGEX_REFUSE_ATOMIC), "error: Atomic groups are not supported @0:1");
    EXPECT_EQ(parsed("xa++", REGEX_REFUSE_ATOMIC), "error: Possessive quantifiers are unsupported @0:2");
    // A plain greedy repeat is untouched by the flag.
    EXPECT_EQ(parsed("a*", REGEX_REFUSE_ATOMIC), "Star(a)");
}

// Guards against recursion that grows with the input: a stack overflow here would end the whole
// test program instead of failing one check.
TEST(parse_regex, deep_nesting_and_long_input_fail_or_parse_without_crashing) {
    RegexCompileCache cache;
    std::string const open(200000, '(');
    EXPECT_EQ(parse_regex(open, 0, -1, cache).error_text, "Unexpected EOF");
    std::string const brackets(200000, '[');
    // Only the failure is checked here, not which error is reported.
    EXPECT_FALSE(parse_regex(brackets, 0, -1, cache).root);
    // Nesting of 5000 capturing groups has to parse, so a depth limit in the parser must lie above
    // that. This call also gets the cache that the two failed parses used.
    std::string const balanced = std::string(5000, '(') + "a" + std::string(5000, ')');
    EXPECT_TRUE(parse_regex(balanced, 0, -1, cache).root);
}

}  // namespace
