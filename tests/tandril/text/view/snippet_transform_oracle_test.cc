// Snippet transforms against Boost.Regex called directly (the program
// snippet_transform_oracle) on the same ASCII inputs: the text a variable's
// transform gives, the text a mirror is expanded with, and what the mirror's
// compiled regex, format and flags give when the field is edited later.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/view/snippet_expansion.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"

namespace {

// Widens char by char with no UTF-8 decoding, so each byte becomes one code point. That holds only
// for ASCII, which the cases must keep to.
std::u32string u32(std::string const& s) { return std::u32string(s.begin(), s.end()); }
std::string narrow(std::u32string const& s) { return std::string(s.begin(), s.end()); }

struct transform_case {
    std::string regex;
    std::string format;
    std::string options;
    std::string value;
};

// Gives "6\nbanana" for "banana" and "0\n" for an empty part. The reader goes by the count, so a
// value with a newline in it, such as "a\nb", needs no escaping.
std::string length_prefixed(std::string const& part) { return std::to_string(part.size()) + "\n" + part; }

// What the oracle makes of each case, in order.
std::vector<std::string> oracle_results(std::vector<transform_case> const& cases) {
    std::string input;
    for (transform_case const& c : cases)
        input += length_prefixed(c.regex) + length_prefixed(c.format) + length_prefixed(c.options) +
                 length_prefixed(c.value);
    test_support::command_output const run = test_support::run_command({SNIPPET_TRANSFORM_ORACLE}, input);
    // EXPECT and not ASSERT: gtest's fatal assertions return without a value, which this
    // function's return type does not allow. The callers check the number of results before they
    // use them.
    EXPECT_EQ(run.exit_status, 0);
    std::vector<std::string> results;
    // Walks the reply by its counts. For "6\nbbnana" at 0 the newline is at 1, the result is the 6
    // bytes from 2, and the next record starts at 8. Output that stops short ends the loop with
    // too few results or a cut last one.
    for (size_t at = 0; at < run.out.size();) {
        size_t const line_end = run.out.find('\n', at);
        if (line_end == std::string::npos) break;
        size_t const length = std::stoul(run.out.substr(at, line_end - at));
        results.push_back(run.out.substr(line_end + 1, length));
        at = line_end + 1 + length;
    }
    return results;
}

// The value written as a placeholder: the body language's own escapes.
std::string escaped(std::string const& value) {
    std::string out;
    for (char c : value) {
        // A bare closing brace would end the placeholder early, and a dollar or backslash would be
        // read as snippet syntax. None of the present values holds one of these four, so they all
        // pass through unchanged.
        if (c == '\\' || c == '$' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    return out;
}

// Regex and format are pasted into the snippet body unescaped, so a row must not hold a bare slash
// in either. The unclosed "(" near the end does not compile, so its value is expected back as it
// was.
std::vector<transform_case> const cases = {
    {"a", "b", "", "banana"},
    {"a", "b", "g", "banana"},
    {"A", "x", "g", "aAa"},
    {"A", "x", "gi", "aAa"},
    {"[a-c]+", "#", "gi", "ABCdefabc"},
    {"^b", "X", "", "a\nb"},
    {"^b", "X", "m", "a\nb"},
    {"b$", "X", "g", "b\nb"},
    {"b$", "X", "gm", "b\nb"},
    {"^", ">", "gm", "one\ntwo\nthree"},
    {"$", "!", "", "line"},
    {"x*", "-", "g", "abc"},
    {".", "[$&]", "g", "ab"},
    {"(\\w+) (\\w+)", "$2 $1", "", "hello world"},
    {"(\\d+):(\\d+)", "$2:$1", "", "10:30"},
    {"(a)|(b)", "(?1:A:B)", "g", "abab"},
    {"(x)?y", "(?1:has:none)", "g", "xy y"},
    {"(a)(b)?", "(?2:two:(?1:one:none))", "g", "ab a"},
    {"(a)", "(?1:x\\:y:z)", "", "a"},
    {"(a)", "[(?1x:y)]", "", "a"},
    {"(a)", "(?{1}:x:y)", "", "a"},
    {"(\\w+)", "\\u$1", "g", "snake case words"},
    {"(\\w+)", "\\U$1\\E!", "", "ab cd"},
    {"(\\w)(\\w*)", "\\L$1\\E$2", "g", "Camel Case"},
    {"b", "\\n\\t", "", "abc"},
    {"(?<w>a)", "$+{w}$+{w}", "", "a"},
    {"(?i)abc", "-", "", "xABCx"},
    {"a", "$$", "", "a"},
    {"(", "x", "", "a(b"},
    {"a{2,1}", "x", "g", "aa"},
};

TEST(snippet_transforms, variable_transforms_agree_with_the_oracle) {
    std::vector<std::string> const expected = oracle_results(cases);
    // Results are matched to cases by index alone, so the counts must agree before expected[i] is
    // read.
    ASSERT_EQ(expected.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        transform_case const& c = cases[i];
        // The first case becomes ${VALUE/a/b/} and, without the g option, gives "bbnana": only the
        // first match is replaced.
        std::string const body = "${VALUE/" + c.regex + "/" + c.format + "/" + c.options + "}";
        snippet_expansion expansion;
        ASSERT_TRUE(expand_snippet_body(u32(body), {{U"VALUE", u32(c.value)}}, &expansion)) << body;
        EXPECT_EQ(narrow(expansion.text), expected[i]) << body;
    }
}

TEST(snippet_transforms, mirrors_agree_with_the_oracle) {
    std::vector<std::string> const expected = oracle_results(cases);
    ASSERT_EQ(expected.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        transform_case const& c = cases[i];
        // Made anew for each case and before the expansion, so that an error line found below
        // belongs to this case's regex.
        test_support::log_lines log;
        // Field 1 holds the value and the mirror after the bar repeats it transformed. The first
        // case reads ${1:banana}|${1/a/b/} and expands to "banana|bbnana".
        std::string const body =
            "${1:" + escaped(c.value) + "}|${1/" + c.regex + "/" + c.format + "/" + c.options + "}";
        snippet_expansion expansion;
        ASSERT_TRUE(expand_snippet_body(u32(body), {}, &expansion)) << body;
        // The mirror first shows the placeholder transformed.
        EXPECT_EQ(narrow(expansion.text), c.value + "|" + expected[i]) << body;
        ASSERT_FALSE(expansion.fields.empty()) << body;
        snippet_expansion_field const& field = expansion.fields.front();
        if (!log.containing("regex error: ").empty()) {
            // A regex that does not compile leaves no live mirror.
            EXPECT_TRUE(field.transforms.empty()) << body;
            continue;
        }
        ASSERT_EQ(field.transforms.size(), 1u) << body;
        // Editing the field later rewrites with what was compiled here.
        field_transform const& mirror = field.transforms.front();
        // Uses only what the expansion stored and nothing of the case's own regex, format or
        // options. With the same value the result must be the oracle's again, so a lost g option
        // would show here: "banana" has to give "bbnbnb", not "bbnana".
        result<std::u32string> rewritten = uregex::replace(mirror.regex, u32(c.value), mirror.format, mirror.flags);
        ASSERT_TRUE(rewritten.ok()) << body;
        EXPECT_EQ(narrow(rewritten.value()), expected[i]) << body;
    }
}

}  // namespace
