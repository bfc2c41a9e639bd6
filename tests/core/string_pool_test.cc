/*
 * Interns texts in a pool and checks that equal bytes lead back to one entry, so comparing two
 * pointers compares two texts. Entries arrive in two ways: intern() copies a text the pool lacks,
 * while insert() registers an entry the test owns, and intern() then finds either kind. The last
 * test calls clear() and goes on reading an entry stored before it.
 */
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
    // The length is the first four bytes of the entry; "keyword.control" has 7 + 1 + 7 = 15.
    uint32_t length;
    std::memcpy(&length, s, 4);
    EXPECT_EQ(length, 15u);
}

TEST(string_pool, pointers_stay_valid_as_the_pool_grows) {
    string_pool pool;
    std::vector<pooled_string const*> stored;
    // Each argument is a temporary that dies with the statement, so later reads depend on the
    // pool's own copy.
    for (int i = 0; i < 3000; ++i) stored.push_back(pool.intern("entry " + std::to_string(i)));
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(stored[i]->text(), substring("entry " + std::to_string(i)));
        ASSERT_EQ(pool.intern("entry " + std::to_string(i)), stored[i]);
    }
    EXPECT_EQ(pool.intern(""), pool.intern(substring()));
    EXPECT_EQ(pool.intern("")->length, 0u);
}

// The probe's comparison: a stored text equals only a text of its length
// with the same bytes, a prefix, an extension or a text differing in one
// byte (a NUL among them) being other texts.
TEST(string_pool, stored_texts_equal_only_the_same_bytes) {
    string_pool pool;
    struct comparison {
        std::string stored;
        std::string probe;
        bool equal;
    };
    comparison const cases[] = {
        {"trace", "trace", true},
        {"trace", "trac", false},
        {"trace", "traces", false},
        {"trace", "", false},
        {"", "", true},
        {"", "t", false},
        {"trace", "tracE", false},
        {"trace", "xrace", false},
        {std::string("a\0b", 3), std::string("a\0b", 3), true},
        {std::string("a\0b", 3), std::string("a\0c", 3), false},
        {std::string("a\0b", 3), "a", false},
    };
    for (comparison const& c : cases) {
        pooled_string const* s = pool.intern(c.stored);
        EXPECT_EQ(interned_entry_traits<pooled_string>::equal(s, substring(c.probe)), c.equal)
            << "stored of length " << c.stored.size() << ", probe of length " << c.probe.size();
        // One pool serves all rows, so an earlier row may have stored the probe already; the
        // pointers must still tell equal from different.
        EXPECT_EQ(pool.intern(c.probe) == s, c.equal);
    }
}

struct static_string {
    pooled_string header;
    char bytes[8];
};

TEST(string_pool, registered_strings_are_found_by_text) {
    // The length 6 is set by hand and must match the text right behind the header. The entry is
    // static because the pool hands out its address.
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
    // The old entry's memory is still held, so the new copy cannot have the same address.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(pool.intern("kept"), fresh);
}

}  // namespace
