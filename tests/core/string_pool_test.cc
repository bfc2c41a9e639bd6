#include "core/string_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(string_pool, equal_texts_give_one_stored_copy) {
    string_pool pool;
    std::string a = "keyword.control", b = "keyword.control";
    pooled_string const* s = pool.intern(a);
    EXPECT_EQ(pool.intern(b), s);
    EXPECT_NE(pool.intern("keyword"), s);
    EXPECT_NE(s->bytes(), a.data());
    EXPECT_EQ(s->text(), substring("keyword.control"));
    uint32_t length;
    std::memcpy(&length, s, 4);
    EXPECT_EQ(length, 15u);
}

TEST(string_pool, pointers_stay_valid_as_the_pool_grows) {
    string_pool pool;
    std::vector<pooled_string const*> stored;
    for (int i = 0; i < 3000; ++i) stored.push_back(pool.intern("entry " + std::to_string(i)));
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(stored[i]->text(), substring("entry " + std::to_string(i)));
        ASSERT_EQ(pool.intern("entry " + std::to_string(i)), stored[i]);
    }
    EXPECT_EQ(pool.intern(""), pool.intern(substring()));
    EXPECT_EQ(pool.intern("")->length, 0u);
}

struct static_string {
    pooled_string header;
    char bytes[8];
};

TEST(string_pool, registered_strings_are_found_by_text) {
    static static_string const known = {{6}, "string"};
    string_pool pool;
    pool.insert(&known.header);
    pool.insert(&known.header);
    EXPECT_EQ(pool.intern("string"), &known.header);
}

// Clearing forgets the strings but keeps their memory.
TEST(string_pool, clear_keeps_old_pointers_readable) {
    string_pool pool;
    pooled_string const* old = pool.intern("kept");
    pool.clear();
    EXPECT_EQ(old->text(), substring("kept"));
    pooled_string const* fresh = pool.intern("kept");
    EXPECT_NE(fresh, old);
    EXPECT_EQ(pool.intern("kept"), fresh);
}

}  // namespace
