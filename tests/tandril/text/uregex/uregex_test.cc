/*
 * Tests uregex both as a value that is copied, moved and compared, and as the way into matching,
 * searching and replacing. Most tests compile through parsed, and those that replace text go
 * through replaced or the shared table, which holds uregex::replace and regex_replace to the same
 * outputs. Failures come back as results, so a test looks at ok() or expects success before it
 * reads value(). Spans and ranges are pointers into the searched text, which is why the texts are
 * named variables that outlive the calls.
 */
#include "tandril/text/uregex/uregex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "tandril/text/uregex/regex_replace.h"
#include "tandril/text/uregex/uregex_expression.h"

namespace {

// Compiles a pattern that is expected to be valid. On failure it records the message and returns
// an empty uregex, so value() is not read from a failed result and the test can carry on.
uregex parsed(std::u32string const& pattern, uint32_t flags) {
    result<uregex> made = uregex::parse(pattern, flags);
    EXPECT_TRUE(made.ok()) << made.error().message;
    return made.ok() ? made.value() : uregex();
}

TEST(uregex, copies_share_the_expression) {
    uregex original = parsed(U"a+b", 2);
    uregex copy = original;
    ASSERT_FALSE(copy.empty());
    // The pointers are compared, not the patterns: a copy must refer to the same expression
    // object, where a second parse would only give an equal one.
    EXPECT_EQ(copy.expression(), original.expression());
    EXPECT_EQ(copy, original);

    uregex assigned;
    assigned = original;
    EXPECT_EQ(assigned.expression(), original.expression());
}

// An empty uregex equals another empty one but not a parsed empty pattern, so equality has to tell
// "no expression" from "expression with no text".
TEST(uregex, equality_by_pattern_and_flags) {
    struct row {
        uregex x, y;
        bool equal;
    };
    row const rows[] = {
        {uregex(), uregex(), true},
        {parsed(U"x", 0), uregex(), false},
        {uregex(), parsed(U"", 0), false},
        {parsed(U"x", 0), parsed(U"x", 0), true},
        {parsed(U"x", 0), parsed(U"x", 1), false},
        {parsed(U"x", 0), parsed(U"y", 0), false},
        {parsed(U"\U0001F600", 3), parsed(U"\U0001F600", 3), true},
    };
    for (auto const& r : rows) {
        EXPECT_EQ(r.x == r.y, r.equal);
        // Each pair is compared in both orders, because the rows with one empty side could go
        // wrong in one direction only.
        EXPECT_EQ(r.y == r.x, r.equal);
        EXPECT_EQ(r.x != r.y, !r.equal);
    }
}

TEST(uregex, moving_leaves_the_source_empty) {
    uregex source = parsed(U"[0-9]+", 0);
    // Taken before the move, since the source no longer holds the expression afterwards. The same
    // pointer must then turn up in target and later in assigned.
    uregex_expression const* expression = source.expression();
    uregex target = std::move(source);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source, uregex());
    EXPECT_EQ(target.expression(), expression);

    // Starts out with another expression, so the move assignment has to let go of one as well as
    // take one over.
    uregex assigned = parsed(U"other", 0);
    assigned = std::move(target);
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(assigned.expression(), expression);
}

TEST(uregex, the_expression_lives_while_a_copy_holds_it) {
    uregex survivor;
    {
        // Goes out of scope at the closing brace, which leaves survivor as the only holder of the
        // expression read below.
        uregex first = parsed(U"keep", 1);
        survivor = first;
    }
    ASSERT_FALSE(survivor.empty());
    EXPECT_EQ(survivor.expression()->regex.str(), U"keep");
    EXPECT_EQ(survivor, parsed(U"keep", 1));
}

}  // namespace

namespace {

// compile_flags go to the parse and flags to the replacement; the two sets are not interchangeable
// here.
std::u32string replaced(std::u32string const& pattern, uint32_t compile_flags, std::u32string const& text,
                        std::u32string const& format, uint32_t flags) {
    result<std::u32string> out = uregex::replace(parsed(pattern, compile_flags), text, format, flags);
    EXPECT_TRUE(out.ok()) << out.error().message;
    return out.ok() ? out.value() : U"<failed>";
}

// One replacement and its expected text. The flags are those of the replacement: both tests below
// compile the pattern with 0.
struct replace_case {
    char const* what;
    std::u32string pattern;
    std::u32string text;
    std::u32string format;
    uint32_t flags;
    std::u32string expected;
};

// Groups that take no part expand to nothing, so (b)(x)? with <$1$2> gives <b>. With (?2C) on
// "abc", the b has no group 2 and no else branch and disappears, while the c becomes C, giving
// "aC". For "a." on "a\nab", the dot takes the line break and gives "XX"; with
// REGEX_NOT_DOT_NEWLINE the first a can't match and stays.
replace_case const replace_cases[] = {
    {"whole match", U"b", U"abcb", U"[$&]", 0, U"a[b]c[b]"},
    {"first group", U"(b)(x)?", U"abcb", U"<$1$2>", 0, U"a<b>c<b>"},
    {"first only", U"b", U"abcb", U"[$&]", REGEX_FIRST_ONLY, U"a[b]cb"},
    {"escapes", U"b", U"abcb", U"\\t\\n", 0, U"a\t\nc\t\n"},
    {"dollar escaped", U"b", U"ab", U"$$1", 0, U"a$1"},
    {"upper-case escape", U"(\u00E9\\w)", U"x\u00E9a", U"\\U$1", REGEX_FORMAT_ALL, U"x\u00C9A"},
    {"lower-case escape", U"\\w+", U"ABC \u00C9", U"\\L$&", REGEX_FORMAT_ALL, U"abc \u00E9"},
    {"conditional", U"(b)|(c)", U"abcb", U"(?1yes:no)", REGEX_FORMAT_ALL, U"ayesnoyes"},
    {"conditional without else", U"(b)|(c)", U"abc", U"(?2C)", REGEX_FORMAT_ALL, U"aC"},
    {"conditional read as text without format_all", U"(b)", U"ab", U"(?1y:n)", 0, U"a(?1y:n)"},
    {"^ at every line", U"^a", U"a\na", U"X", 0, U"X\nX"},
    {"^ at the text start only", U"^a", U"a\na", U"X", REGEX_SINGLE_LINE, U"X\na"},
    {"dot stops at a line break", U"a.", U"a\nab", U"X", REGEX_NOT_DOT_NEWLINE, U"a\nX"},
    {"dot takes a line break", U"a.", U"a\nab", U"X", 0, U"XX"},
    {"nothing matches", U"z", U"abc", U"X", 0, U"abc"},
    {"astral characters", U"\U0001F600+", U"a\U0001F600\U0001F600b", U"[$&]", 0, U"a[\U0001F600\U0001F600]b"},
};

TEST(uregex, replace_expands_formats) {
    for (replace_case const& c : replace_cases)
        EXPECT_EQ(replaced(c.pattern, 0, c.text, c.format, c.flags), c.expected) << c.what;
}

TEST(uregex, regex_replace_gives_the_same_texts) {
    for (replace_case const& c : replace_cases) {
        // This entry point takes its flags as a signed integer, hence the cast, and reports
        // through plain fields instead of a result.
        regex_replace_result const out =
            regex_replace(parsed(c.pattern, 0), c.text, c.format, static_cast<int32_t>(c.flags));
        EXPECT_TRUE(out.ok) << c.what;
        EXPECT_EQ(out.text, c.expected) << c.what;
    }
    // A uregex without an expression must give a failure with a message and no text, not the input
    // handed back.
    regex_replace_result const empty = regex_replace(uregex(), U"abc", U"x", 0);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.text, U"");
    EXPECT_FALSE(empty.error.empty());
}

TEST(uregex, literal_and_ignore_case) {
    std::u32string const text = U"x.*[a]?(b)|$";
    // Read as a regex, this pattern would hold a repeat, a class, a group and an alternative; as a
    // literal it is found from the second character of the text on.
    result<bool> literal = uregex::search(parsed(U".*[a]?(b)|$", REGEX_LITERAL), text.data(), text.data() + text.size());
    ASSERT_TRUE(literal.ok());
    EXPECT_TRUE(literal.value());
    // REGEX_LITERAL alone still minds case, so the B does not match the b.
    EXPECT_FALSE(uregex::search(parsed(U"x.*[a]?(B)", REGEX_LITERAL), text.data(), text.data() + text.size()).value());

    // Capital sigma, E acute and the Kelvin sign, which fold to sigma, e acute and k. Each is one
    // character, so the range is 3 long, and the match shows folding beyond ASCII.
    std::u32string const greek = U"\u03A3\u00C9\u212A";
    EXPECT_TRUE(uregex::match(parsed(U"\u03C3\u00E9k", REGEX_IGNORE_CASE), greek.data(), greek.data() + 3).value());
    EXPECT_FALSE(uregex::match(parsed(U"\u03C3\u00E9k", 0), greek.data(), greek.data() + 3).value());
}

TEST(uregex, search_appends_every_group) {
    std::u32string const text = U"xab";
    // One span is put in beforehand to show that search appends. The whole match, group 1 and
    // group 2 follow it, which makes 4.
    std::vector<u32substring> spans{u32substring(text.data(), text.data())};
    result<bool> found = uregex::search(parsed(U"(a)(z)?", 0), text, 0, &spans);
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found.value());
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[1].str(), U"a");
    EXPECT_EQ(spans[1].begin, text.data() + 1);
    EXPECT_EQ(spans[2].str(), U"a");
    // (z)? took no part, yet it still adds an empty span; leaving it out would shift the numbers
    // of later groups.
    EXPECT_EQ(spans[3].str(), U"");
}

TEST(uregex, errors_are_results_located_at_the_operation) {
    std::u32string const pattern = U"(ab";
    result<uregex> bad = uregex::parse(pattern, 0);
    ASSERT_FALSE(bad.ok());
    // The location names the operation that failed, which the checks after the runaway searches
    // repeat for search, replace and search_all.
    EXPECT_STREQ(bad.error().location.function, "parse");
    EXPECT_STREQ(bad.error().location.file, "src/tandril/text/uregex");
    EXPECT_NE(bad.error().message, "");

    // Backtracking past the library's bounds is an error, not a hang.
    std::u32string const text = std::u32string(40, U'a') + U"b";
    // The alternatives overlap, so a run of 40 a's can be split in a vast number of ways, and each
    // split fails because the text holds no c.
    uregex const runaway = parsed(U"(a|a|aa)*(a|aa)*(a|aa)*c", 0);
    std::atomic<bool> const go{false};
    result<bool> searched = uregex::search(runaway, text.data(), text.data() + text.size());
    result<std::u32string> replacing = uregex::replace(runaway, text, U"x", 0);
    result<std::vector<u32substring>> all = uregex::search_all(runaway, text.data(), text.data() + text.size(), 0, go);
    ASSERT_FALSE(searched.ok());
    ASSERT_FALSE(replacing.ok());
    ASSERT_FALSE(all.ok());
    EXPECT_STREQ(searched.error().location.function, "search");
    EXPECT_STREQ(replacing.error().location.function, "replace");
    EXPECT_STREQ(all.error().location.function, "search_all");
}

TEST(uregex, search_all_with_the_cancel_flag_set_finds_nothing) {
    std::u32string const text = U"a a a";
    // Set before the call, so the search stops without a match. That counts as a success with an
    // empty list, not as an error.
    std::atomic<bool> const cancelled{true};
    result<std::vector<u32substring>> all =
        uregex::search_all(parsed(U"a", 0), text.data(), text.data() + text.size(), 0, cancelled);
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(all.value().empty());
}

// Each side is a parse of its own, so equality can't come from a shared expression and has to
// compare pattern and flags.
TEST(uregex, equal_patterns_compare_equal_across_parses) {
    EXPECT_EQ(parsed(U"a(b)", 0), parsed(U"a(b)", 0));
    EXPECT_NE(parsed(U"a(b)", 0), parsed(U"a(b)", REGEX_IGNORE_CASE));
    EXPECT_NE(parsed(U"a(b)", 0), parsed(U"a(c)", 0));
}

}  // namespace

namespace {

TEST(uregex, classes_leave_unassigned_code_points_out) {
    // U+0378 has no character assigned. It must fall outside the word, upper, alpha, digit and
    // punct classes, and therefore inside \W, the complement of \w.
    std::u32string const unassigned = U"\u0378";
    char32_t const* b = unassigned.data();
    char32_t const* e = b + 1;
    EXPECT_FALSE(uregex::match(parsed(U"\\w", 0), b, e).value());
    EXPECT_FALSE(uregex::match(parsed(U"[[:upper:]]", 0), b, e).value());
    EXPECT_FALSE(uregex::match(parsed(U"[[:alpha:][:digit:][:punct:]]", 0), b, e).value());
    EXPECT_TRUE(uregex::match(parsed(U"\\W", 0), b, e).value());
    // An assigned letter beside it still is one.
    std::u32string const letter = U"\u0377";
    EXPECT_TRUE(uregex::match(parsed(U"\\w", 0), letter.data(), letter.data() + 1).value());
}

}  // namespace
