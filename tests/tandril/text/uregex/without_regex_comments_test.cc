#include "tandril/text/uregex/without_regex_comments.h"

#include <gtest/gtest.h>

#include <string>

#include "tandril/text/uregex/uregex.h"

namespace {

TEST(without_regex_comments, comments_go_and_everything_else_stays) {
    struct row {
        std::u32string pattern;
        std::u32string expected;
    } const rows[] = {
        {U"a(?#note)b", U"ab"},
        {U"a++(?#x)b(?#y)", U"a++b"},
        {U"\\(?#x)", U"\\(?#x)"},           // an escaped parenthesis opens no comment
        {U"[(?#x)]y", U"[(?#x)]y"},         // nor one in a class
        {U"[](?#x)]y", U"[](?#x)]y"},       // "]" first is a member
        {U"[[:alpha:](?#x)]", U"[[:alpha:](?#x)]"},
        {U"\\Q(?#x)\\E(?#y)z", U"\\Q(?#x)\\Ez"},
        {U"(?:a)(?#unclosed", U"(?:a)(?#unclosed"},  // left for the library to report
        {U"", U""},
    };
    for (row const& r : rows) EXPECT_EQ(without_regex_comments(r.pattern), r.expected);
}

// The library's parser never returned from a comment after a possessive
// repeat; it compiles now and means what it meant.
TEST(without_regex_comments, a_comment_after_a_possessive_repeat_compiles) {
    result<uregex> const made = uregex::parse(U"a++(?#x)b", 0);
    ASSERT_TRUE(made.ok()) << made.error().message;
    std::u32string const text = U"xaab";
    result<bool> const found = uregex::search(made.value(), text.data(), text.data() + text.size());
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found.value());
}

}  // namespace
