/*
 * Checks that a view hashes like the std::string with the same bytes, embedded NUL included, and
 * that null and empty views hash alike; init_core() runs before the first hash.
 */
#include "core/substring.h"

#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"

namespace {

using namespace std::string_literals;

TEST(substring, hash_of_string_and_view_agree) {
    init_core();
    std::string text = "some\0text"s;
    std::string copy = text;
    EXPECT_EQ(hash_value(substring(text)), std::hash_value(text));
    EXPECT_EQ(hash_value(substring(text)), hash_value(substring(copy)));
    EXPECT_EQ(hash_value(substring()), hash_value(substring("")));
    EXPECT_NE(hash_value(substring("abc")), hash_value(substring("abd")));
}

}  // namespace
