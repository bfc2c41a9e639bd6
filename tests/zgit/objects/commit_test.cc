/*
 * Parses commits and signatures written out as text and compares the resulting fields with the
 * pieces that went in. The commit cases cover repeated and multi-line headers, malformed input and
 * parent lists of different lengths. One commit is also serialized again and must give back the
 * same bytes. The last tests exercise the summary and the cursor helpers on short strings.
 */
#include "zgit/objects/commit.h"

#include <gtest/gtest.h>

#include "zgit/objects/parse_helpers.h"
#include "zgit/objects/signature.h"

namespace {

std::string const tree_hex = "4b825dc642cb6eb9a060e54bf8d69288fbe4904b";
std::string const parent_a = "1111111111111111111111111111111111111111";
std::string const parent_b = "2222222222222222222222222222222222222222";

TEST(parse_commit, headers_and_message) {
    // The second author line comes after the committer and must not replace the first, and the
    // encoding line must not disturb the message after the blank line.
    std::string const text = "tree " + tree_hex + "\nparent " + parent_a + "\nparent " + parent_b +
                             "\nauthor A U <a@x> 1700000000 +0100\ncommitter C O <c@x> 1700000001 -0130\n"
                             "author Second <s@x> 1 +0000\nencoding UTF-8\n\nmsg\n";
    auto c = zgit::parse_commit(text);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(zgit::oid_to_hex(c->tree), tree_hex);
    ASSERT_EQ(c->parents.size(), 2u);
    // Two ids need no heap block; the test with nine parents covers the growing case.
    EXPECT_FALSE(c->parents.on_heap());
    EXPECT_EQ(zgit::oid_to_hex(c->parents[1]), parent_b);
    EXPECT_EQ(c->author, substring("A U <a@x> 1700000000 +0100"));
    EXPECT_EQ(c->committer, substring("C O <c@x> 1700000001 -0130"));
    EXPECT_EQ(c->message, substring("msg\n"));
    // The zone -0130 is counted in minutes: -(1 * 60 + 30) = -90.
    EXPECT_EQ(zgit::parse_signature(c->committer).offset, -90);
}

TEST(parse_commit, gpgsig_round_trips) {
    std::string const text = "tree " + tree_hex + "\nauthor A <a@x> 1 +0000\ncommitter A <a@x> 1 +0000\n"
                             "gpgsig -----BEGIN-----\n \n line two\n -----END-----\n\nsigned\n";
    auto c = zgit::parse_commit(text);
    ASSERT_TRUE(c.has_value());
    // Continuation lines keep their leading blank in the parsed value. The line holding a single
    // blank belongs to the signature and does not end the headers.
    EXPECT_EQ(c->gpgsig, substring("-----BEGIN-----\n \n line two\n -----END-----"));
    EXPECT_EQ(zgit::serialize_commit(*c), text);
}

TEST(parse_commit, malformed_and_edge_forms) {
    struct commit_case {
        char const* name;
        std::string text;
        bool present;
        std::string message;
    };
    // Empty text and headers without a message still parse, but a header line needs both a blank
    // after its key and a closing line feed. A tree id of 39 digits does not fail the commit.
    commit_case const cases[] = {
        {"empty", "", true, ""},
        {"headers to the end", "tree " + tree_hex + "\n", true, ""},
        {"last header without a line feed", "tree " + tree_hex, false, ""},
        {"a key without a space", "tree\n\nm", false, ""},
        {"a space as the last byte", "tree ", false, ""},
        {"a short tree id", "tree " + tree_hex.substr(1) + "\n\nm", true, "m"},
    };
    for (commit_case const& c : cases) {
        auto parsed = zgit::parse_commit(c.text);
        EXPECT_EQ(parsed.has_value(), c.present) << c.name;
        if (parsed) {
            EXPECT_EQ(parsed->message.str(), c.message) << c.name;
            // The tree must be zero unless the text holds the full id, so the 39-digit case has to
            // leave it zero.
            EXPECT_TRUE(parsed->tree.is_zero() || c.text.find(tree_hex) != std::string::npos) << c.name;
        }
    }
}

TEST(parse_commit, many_parents_move_to_a_growing_block) {
    std::string text;
    // Each id is 39 zeros and one digit, so its last byte, bytes[19], equals the parent's
    // position.
    for (int i = 0; i < 9; ++i) text += "parent " + std::string(39, '0') + std::to_string(i) + "\n";
    auto c = zgit::parse_commit(text);
    ASSERT_TRUE(c.has_value());
    ASSERT_EQ(c->parents.size(), 9u);
    EXPECT_EQ(c->parents.capacity(), 16u);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(c->parents[i].bytes[19], i);
    // The copy is made from a list that has outgrown its first storage, and its last element must
    // survive.
    zgit::parent_list copy = c->parents;
    EXPECT_EQ(copy[8], c->parents[8]);
}

TEST(parse_signature, forms) {
    struct signature_case {
        std::string text, name, email;
        int64_t time;
        int offset;
    };
    // Offsets are minutes: +0130 is 90, -0800 is -480 and +1445 is 14 * 60 + 45 = 885. Text
    // without an angle bracket is all name, an unclosed email runs to the end, and a missing time
    // or zone gives 0.
    signature_case const cases[] = {
        {"A U Thor <a@example.com> 1700000000 +0130", "A U Thor", "a@example.com", 1700000000, 90},
        {"  Name \t <e> 12 -0800", "Name", "e", 12, -480},
        {"No Email At All", "No Email At All", "", 0, 0},
        {"N <e> 5", "N", "e", 5, 0},
        {"N <unclosed", "N", "unclosed", 0, 0},
        {"N <e> -100 +1445", "N", "e", -100, 885},
    };
    for (signature_case const& c : cases) {
        zgit::signature const s = zgit::parse_signature(c.text);
        EXPECT_EQ(s.name.str(), c.name) << c.text;
        EXPECT_EQ(s.email.str(), c.email) << c.text;
        EXPECT_EQ(s.time, c.time) << c.text;
        EXPECT_EQ(s.offset, c.offset) << c.text;
    }
}

TEST(commit_summary, skips_blank_lines_and_spaces) {
    EXPECT_EQ(zgit::commit_summary("\n\n  third line\nmore"), substring("third line"));
    EXPECT_EQ(zgit::commit_summary(""), substring(""));
}

TEST(parse_helpers, numbers_and_cursors) {
    EXPECT_EQ(zgit::parse_int("-x42y").value, -42);
    EXPECT_EQ(zgit::parse_int("+7").value, 7);
    EXPECT_EQ(zgit::parse_uint("ab").value, 0u);
    substring const text = "  12ab";
    zgit::parsed_uint const u = zgit::parse_uint(text);
    EXPECT_EQ(u.value, 12u);
    // Two blanks and two digits are consumed, so next stands four bytes in, on the 'a'.
    EXPECT_EQ(u.next, text.begin + 4);
    zgit::text_cursor c{text.begin, text.end};
    zgit::skip_whitespace(&c);
    zgit::skip_digits(&c);
    EXPECT_TRUE(zgit::consume_any_of(&c, "ba"));
    // A failed search returns null and leaves the cursor at the end of the text, not where it
    // began.
    EXPECT_EQ(zgit::advance_to_char(&c, 'q'), nullptr);
    EXPECT_EQ(c.begin, text.end);
    zgit::text_cursor empty{nullptr, nullptr};  // what an empty object's data gives
    EXPECT_EQ(zgit::advance_to_char(&empty, 'q'), nullptr);
    EXPECT_EQ(empty.begin, nullptr);
}

}  // namespace
