/*
 * Feeds hand-built tree bodies to the two readers and checks where they differ on damage.
 * parse_tree gives all entries or none, while for_each_tree_entry has already handed out the good
 * ones before it meets the bad one. Bodies are joined from single entries, and cutting one short
 * makes a truncated tree.
 */
#include "zgit/objects/tree_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One entry as a tree stores it: mode, space, name, NUL and the raw id. The id is one repeated
// byte, so a test can tell entries apart and see where an id ends.
std::string entry(std::string const& mode, std::string const& name, unsigned id_length = 20, char id_byte = '\x11') {
    return mode + " " + name + std::string(1, '\0') + std::string(id_length, id_byte);
}

// An entry gives its name as a pointer and a length, so tests that read entries keep the body in a
// named string; a temporary does where only `ok` is read.
zgit::parsed_tree parse(std::string const& body, zgit::object_format format = zgit::object_format::sha1) {
    return zgit::parse_tree(body.data(), body.data() + body.size(), format);
}

TEST(parse_tree, well_formed_bodies) {
    EXPECT_TRUE(parse("").ok);
    std::string const body = entry("40000", "dir") + entry("100644", "f", 20, '\x22');
    auto tree = parse(body);
    ASSERT_TRUE(tree.ok);
    ASSERT_EQ(tree.entries.size(), 2u);
    EXPECT_EQ(tree.entries[0].mode, 040000);
    EXPECT_EQ(std::string(tree.entries[0].name, tree.entries[0].name_length), "dir");
    EXPECT_EQ(tree.entries[0].id.bytes[19], 0x11);
    // A SHA-1 id fills 20 bytes of the wider field, and the byte after it must be zero rather than
    // the start of the next entry.
    EXPECT_EQ(tree.entries[0].id.bytes[20], 0);
    std::string const wide_body = entry("100755", "x", 32);
    auto wide = parse(wide_body, zgit::object_format::sha256);
    ASSERT_TRUE(wide.ok);
    EXPECT_EQ(wide.entries[0].id.bytes[31], 0x11);
    // 4096 bytes is the longest name accepted; the malformed cases hold one of 4097.
    EXPECT_TRUE(parse(entry("100644", std::string(4096, 'n'))).ok);
    EXPECT_TRUE(parse(entry("", "empty-mode")).ok);
}

TEST(parse_tree, malformed_bodies) {
    struct malformed_case {
        char const* name;
        std::string body;
    };
    // The entry for "b" is 29 bytes long: 6 of mode, a space, the name, a NUL and 20 of id.
    // Cutting it to 28 leaves the id one byte short.
    malformed_case const cases[] = {
        {"a name of 4097 bytes", entry("100644", std::string(4097, 'n'))},
        {"an id one byte short", entry("100644", "a") + entry("100644", "b").substr(0, 28)},
        {"a mode digit 8", entry("100648", "a")},
        {"a digit as the last byte", "1006"},
        {"no NUL", "100644 name"},
        {"an empty name", entry("100644", "")},
        {"the name .", entry("40000", ".")},
        {"the name ..", entry("40000", "..")},
        {"a name holding /", entry("100644", "../../etc/passwd")},
    };
    for (malformed_case const& c : cases) {
        auto tree = parse(c.body);
        EXPECT_FALSE(tree.ok) << c.name;
        // In the short-id case the first entry is well formed, and it must still not be handed
        // out.
        EXPECT_TRUE(tree.entries.empty()) << c.name;
    }
}

TEST(for_each_tree_entry, hands_out_entries_until_stopped_or_malformed) {
    // 9 of the 20 bytes kept from the third entry come before its id, which leaves 11 id bytes of
    // 20.
    std::string const body = entry("100644", "a") + entry("100644", "b") + entry("100644", "c").substr(0, 20);
    int seen = 0;
    auto count = [](void* user, zgit::tree_entry const&) {
        ++*static_cast<int*>(user);
        return false;
    };
    // The callback asks to go on each time, so false here comes from the cut third entry, after
    // two calls.
    EXPECT_FALSE(zgit::for_each_tree_entry(body.data(), body.data() + body.size(), zgit::object_format::sha1, count, &seen));
    EXPECT_EQ(seen, 2);
    auto stop = [](void* user, zgit::tree_entry const&) {
        ++*static_cast<int*>(user);
        return true;
    };
    seen = 0;
    // Stopping at the first entry counts as success, since the damaged one is never reached.
    EXPECT_TRUE(zgit::for_each_tree_entry(body.data(), body.data() + body.size(), zgit::object_format::sha1, stop, &seen));
    EXPECT_EQ(seen, 1);
}

}  // namespace
