/*
 * Checks two argument lookups against one shared list, in which slot 0 holds the program and must
 * not match.
 */
#include "core/command_line_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

char const* const argv[] = {"--safe-mode", "file.txt", "--wait", "--command=open_file", "--project", "--log=", nullptr};
// Counts the six strings and leaves out the closing null.
int const argc = 6;

TEST(has_arg, matches_whole_arguments_after_the_program) {
    EXPECT_TRUE(has_arg("--wait", argc, argv));
    EXPECT_TRUE(has_arg("file.txt", argc, argv));
    EXPECT_FALSE(has_arg("--safe-mode", argc, argv));  // argv[0] is the program
    EXPECT_FALSE(has_arg("--wai", argc, argv));
    EXPECT_FALSE(has_arg("--command", argc, argv));
    EXPECT_FALSE(has_arg("--wait", 1, argv));
}

TEST(get_arg_value, takes_the_text_after_the_first_equals) {
    std::string value = "unchanged";
    // Unlike has_arg, this lookup accepts a prefix, so "--command" finds "--command=open_file" and
    // yields what follows the '='.
    EXPECT_TRUE(get_arg_value("--command", argc, argv, &value));
    EXPECT_EQ(value, "open_file");
    EXPECT_TRUE(get_arg_value("--proj", argc, argv, &value));  // prefix of "--project", which has no '='
    EXPECT_EQ(value, "");
    value = "unchanged";
    EXPECT_TRUE(get_arg_value("--log=", argc, argv, &value));
    EXPECT_EQ(value, "");
    value = "unchanged";
    EXPECT_FALSE(get_arg_value("--missing", argc, argv, &value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_FALSE(get_arg_value("--safe", argc, argv, &value));

    // Both "--x" entries match; the first one wins, and its value keeps the second '=', giving
    // "a=b".
    char const* const values[] = {"prog", "--x=a=b", "--x=second"};
    EXPECT_TRUE(get_arg_value("--x", 3, values, &value));
    EXPECT_EQ(value, "a=b");
}

}  // namespace
