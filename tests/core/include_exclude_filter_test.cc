#include "core/include_exclude_filter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<parsed_pattern> parse_all(std::initializer_list<char const*> texts) {
    std::vector<parsed_pattern> out;
    for (char const* t : texts) out.push_back(parse_pattern(t));
    return out;
}

TEST(include_exclude_filter, names) {
    include_exclude_filter exclude_only{{}, parse_all({"*.pyc"})};
    EXPECT_TRUE(wildcard_match(exclude_only, "a.py"));
    EXPECT_FALSE(wildcard_match(exclude_only, "a.pyc"));

    include_exclude_filter both{parse_all({"*.py", "*.txt"}), parse_all({"test_*"})};
    EXPECT_TRUE(wildcard_match(both, "a.py"));
    EXPECT_TRUE(wildcard_match(both, "notes.txt"));
    EXPECT_FALSE(wildcard_match(both, "a.c"));
    EXPECT_FALSE(wildcard_match(both, "test_a.py"));

    EXPECT_TRUE(wildcard_match(include_exclude_filter{}, "anything"));
}

TEST(include_exclude_filter, files_and_folders) {
    include_exclude_filter filter{parse_all({"src/"}), parse_all({"gen/", "*.o"})};
    EXPECT_TRUE(wildcard_match(filter, "a.c", "/p/src"));
    EXPECT_FALSE(wildcard_match(filter, "a.o", "/p/src"));
    EXPECT_FALSE(wildcard_match(filter, "a.c", "/p/src/gen"));
    EXPECT_FALSE(wildcard_match(filter, "a.c", "/p/lib"));
    EXPECT_TRUE(dir_wildcard_match(filter, "src", "/p"));
    EXPECT_TRUE(dir_wildcard_match(filter, "deep", "/p/src"));
    EXPECT_FALSE(dir_wildcard_match(filter, "gen", "/p/src"));
    EXPECT_FALSE(dir_wildcard_match(filter, "lib", "/p"));

    include_exclude_filter folders_out{{}, parse_all({"node_modules"})};
    EXPECT_FALSE(dir_wildcard_match(folders_out, "node_modules", "/p"));
    EXPECT_TRUE(dir_wildcard_match(folders_out, "src", "/p"));
}

TEST(include_exclude_filter, equality_and_printing) {
    include_exclude_filter a{parse_all({"*.c"}), parse_all({"gen/"})};
    include_exclude_filter b{parse_all({"*.c"}), parse_all({"gen/"})};
    EXPECT_EQ(a, b);
    b.exclude.push_back(parse_pattern("x"));
    EXPECT_NE(a, b);
    std::swap(a.include, a.exclude);
    EXPECT_NE(a, include_exclude_filter({parse_all({"*.c"}), parse_all({"gen/"})}));
    std::ostringstream out;
    out << include_exclude_filter{parse_all({"*.c"}), {}};
    EXPECT_EQ(out.str(), "include_exclude_filter: include: [{\"*.c\", pcSUFFIX}] exclude: []");
}

}  // namespace
