/*
 * Feeds snippet bodies to the tokenizer and checks the result code, the node tree it fills and the
 * text that expanding the tree gives. Tokenizing comes first and writes into a root level owned by
 * the caller; expand_snippet_nodes then walks that level with a map of variables.
 * expand_snippet_text takes UTF-8 bytes instead and, for the malformed and over-deep bodies tried
 * here, gives its input back unchanged. The last tests hold the limits on nesting and on copied
 * placeholder text.
 */
#include "core/snippet_body.h"

#include <gtest/gtest.h>

#include <string>

#include "core/expand_snippet_text.h"

namespace {

// Widens byte by byte without decoding UTF-8, so it suits ASCII text; a two-byte character would
// become two elements.
std::u32string u32(char const* s) { return std::u32string(s, s + std::char_traits<char>::length(s)); }

TEST(tokenize_snippet, results) {
    struct result_case {
        char const* body;
        int expected;
    };
    // Near neighbours differ on purpose: "${1" parses although nothing closes it, while "${1:a"
    // has begun a placeholder and needs its brace. A key must come before ':' or '/', so "${:a}"
    // has an empty one.
    result_case const cases[] = {
        {"", snippet_parsed},
        {"plain", snippet_parsed},
        {"$", snippet_empty_key},
        {"$ ", snippet_empty_key},
        {"\\$", snippet_parsed},
        {"${}", snippet_empty_key},
        {"${:a}", snippet_empty_key},
        {"${/a/b/}", snippet_empty_key},
        {"${", snippet_empty_key},
        {"${1", snippet_parsed},
        {"${1:a", snippet_missing_brace},
        {"${1:${2:b}", snippet_missing_brace},
        {"${1:${2", snippet_missing_brace},
        {"${1/a/b", snippet_malformed_regex},
        {"${1/a", snippet_malformed_regex},
        {"${1/a/b/g", snippet_malformed_regex},
        {"${1/a\\", snippet_malformed_regex},
        {"${1/a/b/:x}", snippet_parsed},
        {"${1/a/b/}", snippet_parsed},
        {"}}", snippet_parsed},
        {"${1:a}}", snippet_parsed},
        {"\\", snippet_parsed},
    };
    for (auto const& c : cases) {
        snippet_level root;
        EXPECT_EQ(tokenize_snippet(u32(c.body), &root), c.expected) << c.body;
    }
    EXPECT_STREQ(snippet_parse_message(snippet_empty_key), "Empty key");
    EXPECT_STREQ(snippet_parse_message(snippet_missing_brace), "Missing brace");
    EXPECT_STREQ(snippet_parse_message(snippet_malformed_regex), "Malformed regex");
}

TEST(tokenize_snippet, transform_parts) {
    snippet_level root;
    // After C++ unescaping the regex part is a\/b: the escaped slash does not end it, the next
    // bare one does. The options run up to ':' and what follows becomes the child nodes.
    ASSERT_EQ(tokenize_snippet(u32("x${var/a\\/b/[\\/]/gi:def}y"), &root), snippet_parsed);
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root[0].text, U"x");
    snippet_node const& node = root[1];
    EXPECT_EQ(node.kind, snippet_node::dollar_kind);
    EXPECT_EQ(node.text, U"var");
    // A backslash keeps itself and the next character.
    EXPECT_EQ(node.regex, U"a\\/b");
    EXPECT_EQ(node.format, U"[\\/]");
    EXPECT_EQ(node.options, U"gi");
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(node.children[0].text, U"def");
    EXPECT_EQ(root[2].text, U"y");
}

TEST(tokenize_snippet, every_occurrence_of_a_field_takes_the_first_placeholder) {
    snippet_level root;
    // Names compare as written: 01 is not the placeholder record of 1.
    ASSERT_EQ(tokenize_snippet(u32("$1 ${1:x} ${1:y} ${1/a/b/} ${01:z} $01"), &root), snippet_parsed);
    // No variables are given, so each field falls back to a placeholder. The leading $1 shows that
    // one written later in the body counts too, and y loses to x because x came first.
    std::u32string text;
    expand_snippet_nodes(root, {}, &text);
    EXPECT_EQ(text, U"x x x x z z");

    // A placeholder that refers to its own field is copied once.
    ASSERT_EQ(tokenize_snippet(u32("$1|${1:a$1b}"), &root), snippet_parsed);
    // The root is reused without clearing, and the expected text holds nothing of the earlier
    // body, so tokenizing has to replace what the level held.
    text.clear();
    expand_snippet_nodes(root, {}, &text);
    EXPECT_EQ(text, U"ab|ab");

    // Fields inside a placeholder get theirs too.
    ASSERT_EQ(tokenize_snippet(u32("$1 ${1:<$2>} ${2:two}"), &root), snippet_parsed);
    text.clear();
    expand_snippet_nodes(root, {}, &text);
    EXPECT_EQ(text, U"<two> <two> two");
}

TEST(expand_snippet_text, utf8_in_and_out) {
    std::string const body = "\xe2\x80\xa6${who}\xf0\x9f\x98\x80 ${none:d\xc3\xa9}";
    std::map<std::string, std::string> const variables = {{"who", "\xc3\xb8"}};
    EXPECT_EQ(expand_snippet_text(body.data(), body.data() + body.size(), variables),
              "\xe2\x80\xa6\xc3\xb8\xf0\x9f\x98\x80 d\xc3\xa9");
    // A lone lead byte makes the whole body invalid UTF-8, so even the known ${who} stays as
    // written.
    std::string const bad = "${who}\xc3";
    EXPECT_EQ(expand_snippet_text(bad.data(), bad.data() + bad.size(), variables), bad);
}

}  // namespace

namespace {

TEST(tokenize_snippet, deep_nesting_is_refused) {
    std::u32string body;
    for (size_t i = 0; i < snippet_max_depth; ++i) body += U"${a:";
    std::u32string const close(snippet_max_depth, U'}');
    snippet_level root;
    EXPECT_EQ(tokenize_snippet(body + U"x" + close, &root), snippet_parsed);
    std::u32string text;
    expand_snippet_nodes(root, {}, &text);
    EXPECT_EQ(text, U"x");
    // One level more than snippet_max_depth, placed innermost, tips the result from parsed to
    // refused.
    EXPECT_EQ(tokenize_snippet(body + U"${a:x}" + close, &root), snippet_too_deep);

    // Far deeper than any stack would take if it were walked.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "${a:";
    EXPECT_EQ(expand_snippet_text(deep.data(), deep.data() + deep.size(), {}), deep);
}

TEST(tokenize_snippet, placeholder_copies_are_bounded) {
    // Each field's placeholder holds the next field four times, so showing
    // every placeholder in full would take 4^24 copies of the last one.
    std::u32string body;
    // Field 1 becomes ${1:$2$2$2$2}, and so on up to field 24, which refers to 25.
    for (int i = 1; i < 25; ++i) {
        std::u32string const next = U"$" + u32(std::to_string(i + 1).c_str());
        body += U"${" + u32(std::to_string(i).c_str()) + U":" + next + next + next + next + U"}";
    }
    body += U"${25:last}";
    snippet_level root;
    ASSERT_EQ(tokenize_snippet(body, &root), snippet_parsed);
    std::u32string text;
    expand_snippet_nodes(root, {}, &text);
    // Copies stop at the budget; what the body wrote itself remains.
    EXPECT_LE(text.size(), 2 * snippet_copy_budget);
    EXPECT_EQ(text.substr(text.size() - 4), U"last");

    // A long placeholder counts by its characters, not as one node.
    std::u32string const long_text(100000, U'w');
    // Unlimited, the 100 uses of $1 would add ten million characters to the 100000 written here.
    std::u32string many = U"${1:" + long_text + U"}";
    for (int i = 0; i < 100; ++i) many += U"$1";
    ASSERT_EQ(tokenize_snippet(many, &root), snippet_parsed);
    text.clear();
    expand_snippet_nodes(root, {}, &text);
    EXPECT_LE(text.size(), long_text.size() + snippet_copy_budget);
    // The limit must still leave room for at least one copy's worth of text beside the original.
    EXPECT_GE(text.size(), 2 * long_text.size());
}

}  // namespace
