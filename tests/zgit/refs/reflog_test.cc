/*
 * Parses reflog text written by hand, first line by line and then as whole logs. The line tests
 * compare each field and the refusal of malformed lines; the log tests show how a refused line
 * affects the rest. The object format is passed in, as it sets how many hex digits an id takes.
 */
#include "zgit/refs/reflog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"

namespace {

std::string const zero = std::string(40, '0');
std::string const a = std::string(40, 'a');
std::string const b = std::string(40, 'b');

struct line_case {
    char const* what;
    std::string line;
    bool parses;
    std::string old_hex, name, email, message;
    int64_t time;
    // Minutes east of UTC: "+0130" is 60 + 30 = 90 and "-0700" is -420.
    int offset;
};

TEST(Reflog, HandWrittenLines) {
    init_core();
    // Every row that parses has b as its new id, so the struct has no field for it.
    line_case const cases[] = {
        {"ordinary", a + " " + b + " A U Thor <a@u.example> 1700000000 +0130\tcommit: x", true, a, "A U Thor",
         "a@u.example", "commit: x", 1700000000, 90},
        {"empty message", zero + " " + b + " N <e> 5 -0700\t", true, zero, "N", "e", "", 5, -420},
        {"no tab", a + " " + b + " N <e> 5 +0000", true, a, "N", "e", "", 5, 0},
        {"tab inside the message", a + " " + b + " N <e> 5 +0000\tx\ty", true, a, "N", "e", "x\ty", 5, 0},
        {"too short", a + " " + b, false, "", "", "", "", 0, 0},
        {"no space after the old id", a + "-" + b + " N <e> 5 +0000\tm", false, "", "", "", "", 0, 0},
        {"no space after the new id", a + " " + b + "xN <e> 5 +0000\tm", false, "", "", "", "", 0, 0},
    };
    for (auto const& c : cases) {
        string_pool pool;
        auto const entry = zgit::parse_reflog_line(c.line, &pool, zgit::object_format::sha1);
        ASSERT_EQ(entry.has_value(), c.parses) << c.what;
        // Rows that must be refused have no entry to look into.
        if (!entry) continue;
        EXPECT_EQ(zgit::oid_to_hex(entry->old_id, zgit::object_format::sha1), c.old_hex) << c.what;
        EXPECT_EQ(zgit::oid_to_hex(entry->new_id, zgit::object_format::sha1), b) << c.what;
        EXPECT_EQ(entry->name.str(), c.name) << c.what;
        EXPECT_EQ(entry->email.str(), c.email) << c.what;
        EXPECT_EQ(entry->message, c.message) << c.what;
        EXPECT_EQ(entry->time, c.time) << c.what;
        EXPECT_EQ(entry->offset, c.offset) << c.what;
    }
}

TEST(Reflog, OneCorruptLineEmptiesTheListAndBlankLinesAreHarmless) {
    init_core();
    string_pool pool;
    std::string const good = a + " " + b + " N <e> 5 +0000\tm\n";
    // The good line carries its own line end, so blank lines stand both between the two entries
    // and after them.
    EXPECT_EQ(zgit::parse_reflog(good + "\n\n" + good + "\n", &pool, zgit::object_format::sha1).size(), 2u);
    // The good lines before and after the garbage are lost as well; callers get an empty list, not
    // a partial one.
    EXPECT_TRUE(zgit::parse_reflog(good + "garbage\n" + good, &pool, zgit::object_format::sha1).empty());
    std::string const long_id(64, 'c');
    auto const sha256 = zgit::parse_reflog(long_id + " " + long_id + " N <e> 5 +0000\tm\n", &pool,
                                           zgit::object_format::sha256);
    ASSERT_EQ(sha256.size(), 1u);
    EXPECT_EQ(zgit::oid_to_hex(sha256[0].new_id), long_id);
    EXPECT_TRUE(zgit::parse_reflog(good, &pool, zgit::object_format::sha256).empty()) << "SHA-1 ids in a SHA-256 log";
}

}  // namespace
