/*
 * Parses a pattern, stores its tree under a key of pattern text and three numbers, then looks it
 * up with an equal key built from other memory and with keys that differ in one field each, which
 * must all miss.
 */
#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"

#include <gtest/gtest.h>

#include "tandril/text/uregex/engine/parser/parse_regex.h"

namespace {

TEST(regex_compile_cache, trees_are_found_by_every_field_of_their_key) {
    RegexCompileCache cache;
    regex_node* tree = nullptr;
    {
        // The key's bytes are copied into the cache: the caller's go away.
        std::string pattern = "a|b";
        tree = parse_regex(pattern, 0, -1, cache).root;
        ASSERT_TRUE(tree);
        cache.insert_tree({substring(pattern), 0, -1, 0}, {tree, 0});
        // Overwriting the characters makes a key that still pointed at them read zzz, so the
        // lookup of a|b below would miss.
        pattern = "zzz";
    }
    std::string const same = "a|b";
    regex_tree_entry const* found = cache.find_tree({substring(same), 0, -1, 0});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tree, tree);
    EXPECT_EQ(cache.find_tree({substring(same), 1, -1, 0}), nullptr);
    EXPECT_EQ(cache.find_tree({substring(same), 0, 2, 0}), nullptr);
    EXPECT_EQ(cache.find_tree({substring(same), 0, -1, 1}), nullptr);
    EXPECT_EQ(cache.find_tree({substring(std::string("a|c")), 0, -1, 0}), nullptr);
    // A failed pattern is kept as a null tree.
    cache.insert_tree({substring(std::string("(")), 0, -1, 0}, {nullptr, 0});
    regex_tree_entry const* failed = cache.find_tree({substring(std::string("(")), 0, -1, 0});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->tree, nullptr);
}

}  // namespace
