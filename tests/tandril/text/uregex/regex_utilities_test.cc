// Escaping, back references, conditional formats and transform lists.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/uregex/back_references.h"
#include "tandril/text/uregex/convert_conditional_format.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/uregex/regex_transforms.h"
#include "tandril/text/uregex/uregex.h"
#include "tests/support/log_lines.h"

namespace {

// The second row set pairs with the first: has_regex_metacharacters must say true for just those
// rows whose escaped form differs from the text. Characters outside the ASCII set stay as they
// are, so U+FF0E, a full-width full stop, gets no backslash.
TEST(escape_regex, escapes_exactly_the_metacharacters) {
    // The NUL row is built by count, since a literal turned into a string stops at its first NUL
    // and the row would repeat the empty one.
    struct {
        std::u32string text;
        std::u32string escaped;
        bool has_metacharacters;
    } const cases[] = {
        {U"a.b", U"a\\.b", true},
        {U"\u00E9", U"\u00E9", false},
        {std::u32string(1, U'\0'), std::u32string(1, U'\0'), false},
        {U"", U"", false},
        {U".[]{}+*?|^$()-,=:!\\", U"\\.\\[\\]\\{\\}\\+\\*\\?\\|\\^\\$\\(\\)\\-\\,\\=\\:\\!\\\\", true},
        {U"plain words_and 123 #%&/;<>@`~\"'", U"plain words_and 123 #%&/;<>@`~\"'", false},
        {U"\U0001F600\uFF0E", U"\U0001F600\uFF0E", false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(escape_regex(c.text), c.escaped) << convert_utf32_to_utf8(c.text);
        EXPECT_EQ(has_regex_metacharacters(c.text), c.has_metacharacters) << convert_utf32_to_utf8(c.text);
    }
}

TEST(escape_regex, an_escaped_text_is_found_literally) {
    // A fixed seed gives the same texts on each run, so a failing text comes up again.
    std::mt19937 rng(21);
    std::u32string const alphabet = U".[]{}+*?|^$()-,=:!\\ aZ\u00E9\U0001F600\n";
    for (int i = 0; i < 300; ++i) {
        std::u32string text;
        // The length runs from 1 to 12. An empty text is left out because its match would sit at
        // offset 0, not at the 2 expected below.
        for (size_t n = 1 + rng() % 12; n > 0; --n) text += alphabet[rng() % alphabet.size()];
        // Neither < nor > is in the alphabet, so no match can begin inside the opening "<<". That
        // makes offset 2 the first place the text can be found, even when it repeats itself, as
        // "aaa" does.
        std::u32string const haystack = U"<<" + text + U">>";
        result<uregex> escaped = uregex::parse(escape_regex(text), 0);
        ASSERT_TRUE(escaped.ok()) << escaped.error().message;
        std::vector<u32substring> spans;
        result<bool> found = uregex::search(escaped.value(), haystack, 0, &spans);
        ASSERT_TRUE(found.ok());
        ASSERT_TRUE(found.value()) << convert_utf32_to_utf8(text);
        // spans[0] is the whole match and points into haystack, so the subtraction gives its
        // offset in characters.
        EXPECT_EQ(spans[0].begin - haystack.data(), 2);
        EXPECT_EQ(spans[0].str(), text);
    }
}

// Every backslash followed by digits whose preceding run of backslashes is
// even, found by counting that run afresh each time.
std::vector<std::string> naive_back_references(std::string const& s) {
    std::vector<std::string> found;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') continue;
        size_t run = 0;
        while (run < i && s[i - 1 - run] == '\\') ++run;
        // An odd run means this backslash is itself escaped. In \\\12 the first backslash has no
        // digits after it, the second has a run of 1 and is skipped, and the third has a run of 2
        // and yields \12.
        if (run % 2) continue;
        size_t end = i + 1;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
        // With no digit after the backslash end is still i + 1, so \d and a backslash at the end
        // of the string add nothing.
        if (end > i + 1) found.push_back(s.substr(i, end - i));
    }
    return found;
}

TEST(back_references, table) {
    struct {
        std::string pattern;
        bool has;
        std::vector<std::string> spans;
    } const cases[] = {
        {"a\\1", true, {"\\1"}},
        {"\\0", true, {"\\0"}},
        {"\\\\1", false, {}},
        {"\\\\\\12x\\3", true, {"\\12", "\\3"}},
        {"\\d\\w", false, {}},
        {"end\\", false, {}},
        {"(\\w)\xC3\xA9\\1", true, {"\\1"}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(has_back_reference(c.pattern), c.has) << c.pattern;
        std::vector<substring> spans;
        find_back_references(c.pattern, &spans);
        std::vector<std::string> texts;
        // The spans point into c.pattern, so their bytes are copied out as strings for the
        // comparison with the table.
        for (substring s : spans) texts.emplace_back(s.begin, s.end);
        EXPECT_EQ(texts, c.spans) << c.pattern;
    }
}

// Checks the scanner against the slow count above on random strings, where long backslash runs
// matter most. Both the spans and the yes-or-no answer must agree.
TEST(back_references, equal_a_naive_scan) {
    std::mt19937 rng(8);
    // Three of the eight characters are backslashes, which makes runs of two and more common. The
    // sizeof below loses one to keep the terminating NUL out of the draw.
    char const alphabet[] = "\\\\\\01a9(";
    for (int i = 0; i < 2000; ++i) {
        std::string s;
        for (size_t n = rng() % 14; n > 0; --n) s += alphabet[rng() % (sizeof alphabet - 1)];
        std::vector<std::string> const expected = naive_back_references(s);
        std::vector<substring> spans;
        find_back_references(s, &spans);
        std::vector<std::string> texts;
        for (substring span : spans) texts.emplace_back(span.begin, span.end);
        EXPECT_EQ(texts, expected) << s;
        EXPECT_EQ(has_back_reference(s), !expected.empty()) << s;
    }
}

TEST(convert_conditional_format, drops_only_the_colon_of_a_conditional_opener) {
    // In (?3:b:c) the colon right after the digits goes and the one between the branches stays,
    // giving (?3b:c). Without the opening "(?" and digits, as in 10:30 or (1:x), a colon is plain
    // text.
    struct {
        std::u32string format;
        std::u32string converted;
    } const cases[] = {
        {U"(?1:yes:no)", U"(?1yes:no)"},
        {U"(?12:a)(?3:b:c)", U"(?12a)(?3b:c)"},
        {U"at 10:30", U"at 10:30"},
        {U"$1: ", U"$1: "},
        {U"(1:x)", U"(1:x)"},
        {U"", U""},
    };
    for (auto const& c : cases) EXPECT_EQ(convert_conditional_format(c.format), c.converted);
}

// Runs one transform as a caller would, with the flags parsed for it. It returns a value, so it
// can't use ASSERT; on failure the marker text makes the caller's comparison fail too.
std::u32string apply(regex_transform const& t, std::u32string const& text) {
    result<std::u32string> out = uregex::replace(t.regex, text, t.format, t.flags);
    EXPECT_TRUE(out.ok());
    return out.ok() ? out.value() : U"<failed>";
}

TEST(parse_regex_transforms, reads_transforms_comments_and_flags) {
    // One element is already there, so the size of 2 below shows that parsing replaces the
    // contents instead of appending to them.
    std::vector<regex_transform> transforms{regex_transform{}};
    EXPECT_EQ(parse_regex_transforms(U"s/a/b/g;s/c/d/", &transforms), std::nullopt);
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_EQ(apply(transforms[0], U"aaa"), U"bbb");
    // No g means REGEX_FIRST_ONLY, so just the first c of "ccc" is replaced.
    EXPECT_EQ(apply(transforms[1], U"ccc"), U"dcc");
    EXPECT_EQ(transforms[0].flags, REGEX_FORMAT_ALL | REGEX_SINGLE_LINE);
    EXPECT_EQ(transforms[1].flags, REGEX_FORMAT_ALL | REGEX_SINGLE_LINE | REGEX_FIRST_ONLY);

    // The slashes inside the comment open no transform, and the comment ends at the line break. In
    // the pattern, \/ is a slash that does not close it.
    EXPECT_EQ(parse_regex_transforms(U"# a comment /x/y/\n/A\\/b/[$&\\/]/ig # trailing\n/^x/y/m", &transforms),
              std::nullopt);
    ASSERT_EQ(transforms.size(), 2u);
    // The format keeps its backslash here; it goes only when the replacement is expanded, as the
    // next check shows.
    EXPECT_EQ(transforms[0].format, U"[$&\\/]");
    EXPECT_EQ(apply(transforms[0], U"a/b A/B"), U"[a/b/] [A/B/]");
    // The m takes REGEX_SINGLE_LINE away, which lets ^ match after the line break in "a\nx".
    EXPECT_EQ(transforms[1].flags, REGEX_FORMAT_ALL | REGEX_FIRST_ONLY);
    EXPECT_EQ(apply(transforms[1], U"a\nx"), U"a\ny");
}

TEST(parse_regex_transforms, a_transform_left_open_is_logged_and_dropped) {
    struct {
        std::u32string text;
        size_t kept;
        std::string logged;
    } const cases[] = {
        {U"/a/b", 0, "Malformed regex transform: /a/b"},
        {U"/a/b/;/c", 1, "Malformed regex transform: /c"},
        {U"/x/y/\n/\u00E9\\", 1, "Malformed regex transform: /\xC3\xA9\\"},
    };
    // An unclosed transform is no error to the caller: the return value stays nullopt, the
    // complete transforms before it are kept, and the rest of the text goes to the log in UTF-8.
    for (auto const& c : cases) {
        test_support::log_lines log;
        std::vector<regex_transform> transforms;
        EXPECT_EQ(parse_regex_transforms(c.text, &transforms), std::nullopt);
        EXPECT_EQ(transforms.size(), c.kept);
        // Comparing the whole list also proves that one line was logged and no more.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.logged});
    }
}

TEST(parse_regex_transforms, a_bad_pattern_reports_its_error_and_keeps_the_transforms_before_it) {
    std::vector<regex_transform> transforms;
    std::optional<std::string> const error = parse_regex_transforms(U"/a/b/\n/(c/d/\n/e/f/", &transforms);
    // The same broken pattern is parsed directly to get the expected message, so the test does not
    // depend on the library's wording.
    result<uregex> const direct = uregex::parse(std::u32string(U"(c"), 0);
    ASSERT_FALSE(direct.ok());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, direct.error().message);
    // The valid /e/f/ after the bad pattern is not kept, so reading ends at the first error.
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(apply(transforms[0], U"a"), U"b");
}

TEST(compile_transform_regex, i_ignores_case_and_the_other_letters_do_not_matter) {
    std::u32string const text = U"ABC";
    for (auto const& [flags, matches] : {std::pair{U"i", true}, std::pair{U"gm", false}, std::pair{U"xyz", false}}) {
        result<uregex> compiled = compile_transform_regex("abc", flags);
        ASSERT_TRUE(compiled.ok());
        EXPECT_EQ(uregex::match(compiled.value(), text.data(), text.data() + 3).value(), matches);
    }
    // The g leaves REGEX_FIRST_ONLY out, the m leaves REGEX_SINGLE_LINE out and the x adds
    // nothing, so one flag remains.
    EXPECT_EQ(transform_replace_flags(U"gmx"), REGEX_FORMAT_ALL);
}

}  // namespace
