/*
 * Checks that ids go from text to bytes and back, and that blob hashes agree with git's own.
 * Parsing reports bad text by returning the zero id, and the table relies on that in place of an
 * error. The hashing test needs a git program and runs it once for each content and format.
 */
#include "zgit/objects/oid.h"

#include <gtest/gtest.h>

#include "tests/support/oracle.h"
#include "zgit/objects/object_hash.h"

namespace {

TEST(oid, text_forms) {
    struct parse_case {
        std::string text;
        std::string hex;  // "" for the zero id
    };
    std::string const sha1 = "0123456789abcdef0123456789abcdef01234567";
    // 40 digits and 24 more make the 64 of a SHA-256 id.
    std::string const sha256 = sha1 + "89abcdef0123456789abcdef";
    parse_case const cases[] = {
        {sha1, sha1},
        {"0123456789ABCDEF0123456789ABCDEF01234567", sha1},
        {sha256, sha256},
        {sha1.substr(0, 39), ""},
        {sha1 + "8", ""},
        {"g" + sha1.substr(1), ""},
        {"", ""},
    };
    for (parse_case const& c : cases) {
        zgit::oid const id = zgit::parse_oid(c.text);
        EXPECT_EQ(id.is_zero(), c.hex.empty()) << c.text;
        if (!c.hex.empty()) {
            EXPECT_EQ(zgit::oid_to_hex(id), c.hex);
        }
    }
    EXPECT_EQ(zgit::oid_short_hex(zgit::parse_oid(sha1)), "01234567");
    // A SHA-256 id whose last 12 bytes are zero reads as 40 digits.
    std::string const short_tail = sha1 + std::string(24, '0');
    EXPECT_EQ(zgit::oid_to_hex(zgit::parse_oid(short_tail)), sha1);
    // The id doesn't say which format it came from, so the short form above is ambiguous. Passing
    // the format is what brings back all 64 digits.
    EXPECT_EQ(zgit::oid_to_hex(zgit::parse_oid(short_tail), zgit::object_format::sha256), short_tail);
}

TEST(oid, hash_blob_equals_git_hash_object) {
    ASSERT_TRUE(test_support::have_program("git"));
    // The empty content and the run of NUL bytes would expose a hash that took its length from a
    // terminator.
    for (std::string const& content : {std::string(), std::string("hello\n"), std::string(100000, '\0')}) {
        for (zgit::object_format format : {zgit::object_format::sha1, zgit::object_format::sha256}) {
            std::string const flag = format == zgit::object_format::sha256 ? "--object-format=sha256" : "";
            // hash-object takes the hash format from the repository it runs in, so each run makes
            // a temporary one and removes it again.
            auto git = test_support::run_command(
                {"sh", "-c", "d=$(mktemp -d) && git init -q " + flag + " $d && git -C $d hash-object --stdin; rm -rf $d"},
                content);
            EXPECT_EQ(zgit::oid_to_hex(zgit::hash_blob(content.data(), content.size(), format), format) + "\n", git.out);
        }
    }
}

}  // namespace
