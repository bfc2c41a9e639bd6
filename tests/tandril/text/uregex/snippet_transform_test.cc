// Snippet bodies with transforms, expanded end to end through the core's
// snippet language with the transforms installed.

#include "tandril/text/uregex/snippet_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/snippet_body.h"
#include "core/utf_conversions.h"
#include "tests/support/log_lines.h"

namespace {

// Holds the global transform hook for one test. The destructor sets it to null instead of
// restoring an earlier value, so two of these must not overlap; an inner one would switch the hook
// off for the outer.
struct installed_transforms {
    installed_transforms() { install_snippet_transforms(); }
    ~installed_transforms() { px_snippet_transform = nullptr; }
};

// Parses a body and expands it into text. A failed parse is recorded but does not stop the
// expansion, since a function that returns a value can't use ASSERT.
std::u32string expanded(std::u32string const& body, snippet_variables const& variables) {
    snippet_level root;
    EXPECT_EQ(tokenize_snippet(body, &root), snippet_parsed) << convert_utf32_to_utf8(body);
    std::u32string out;
    expand_snippet_nodes(root, variables, &out);
    return out;
}

TEST(snippet_transform, bodies_rewrite_their_variables) {
    installed_transforms installed;
    // The conditional row goes through "abcb" match by match: b sets group 1 and gives B, c leaves
    // it unset and gives C, the last b gives B, hence "aBCB". A variable that is not defined still
    // goes through its transform as empty text, which ^$ matches once.
    struct {
        char const* what;
        std::u32string body;
        std::u32string expected;
    } const cases[] = {
        {"first match only", U"${name/b/X/}", U"aXcb"},
        {"every match", U"${name/b/X/g}", U"aXcX"},
        {"groups", U"${name/(b)(c)/$2$1/}", U"acbb"},
        {"conditionals written with a colon", U"${name/(b)|(c)/(?1:B:C)/g}", U"aBCB"},
        {"a colon that opens no conditional stays", U"${name/c/10:30/}", U"ab10:30b"},
        {"ignoring case", U"${name/B/X/gi}", U"aXcX"},
        {"case kept without i", U"${name/B/X/g}", U"abcb"},
        {"the value is one line without m", U"${lines/^y/Y/g}", U"x\ny"},
        {"line anchors inside it with m", U"${lines/^y/Y/gm}", U"x\nY"},
        {"a missing variable transforms the empty text", U"${missing/^$/empty/}", U"empty"},
        {"case escapes", U"${name/\\w+/\\U$0/}", U"ABCB"},
    };
    snippet_variables const variables{{U"name", U"abcb"}, {U"lines", U"x\ny"}};
    for (auto const& c : cases) EXPECT_EQ(expanded(c.body, variables), c.expected) << c.what;
}

TEST(snippet_transform, a_bad_regex_is_logged_and_leaves_the_value) {
    installed_transforms installed;
    test_support::log_lines log;
    // The group in "(b" is left open, so the regex can't compile. The value "abc" then passes
    // through unchanged between the literal < and >.
    EXPECT_EQ(expanded(U"<${name/(b/X/}>", {{U"name", U"abc"}}), U"<abc>");
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for the prefix; the next
    // check wants some message after it.
    EXPECT_EQ(log.lines[0].rfind("regex error: ", 0), 0u) << log.lines[0];
    EXPECT_GT(log.lines[0].size(), std::string("regex error: ").size());
}

}  // namespace
