/*
 * Checks how the text of a package's .python-version file becomes a version, a runner and a
 * message for the log. Only a few exact texts are accepted, and several of them share the 3.14
 * runner. A reading has either a valid version or a message, never both. The helper below fixes
 * the package and path, so the tests vary only the content.
 */
#include "plugin/host/python_version_file.h"

#include <gtest/gtest.h>

#include "plugin/python_version.h"

namespace {

std::string const path = "Packages/Foo/.python-version";
std::string const start = "ignoring plugins in package Foo, version file " + path + " ";

python_version_reading read(std::string const& content) {
    return read_python_version("Foo", substring(path), content.data(), content.size());
}

// White space is dropped at the end but not at the start, so "3.8 \t\r\n" is valid and " 3.8" is
// not. An invalid version maps to runner -1.
TEST(python_version_file, each_text_names_a_runner_or_none) {
    struct row {
        std::string content;
        int version;
        int runner;
    } const rows[] = {
        {"3.3", python_3_3, 0},        {"3.8", python_3_14, 1},     {"3.13", python_3_14, 1},
        {"3.14", python_3_14, 1},      {"3.8 \t\r\n", python_3_14, 1}, {"3.3\n", python_3_3, 0},
        {" 3.8", python_invalid, -1},  {"3.9", python_invalid, -1}, {"3.14.1", python_invalid, -1},
        {"garbage", python_invalid, -1},
    };
    for (row const& r : rows) {
        python_version_reading const reading = read(r.content);
        EXPECT_EQ(reading.version, r.version) << r.content;
        EXPECT_EQ(python_version_to_runner(reading.version), r.runner) << r.content;
        EXPECT_EQ(reading.message.empty(), r.version != python_invalid) << r.content;
    }
}

// The quote shows the content as it was read, with its trailing white space, and writes control
// and non-ASCII bytes as escapes.
TEST(python_version_file, an_invalid_version_is_quoted_when_short) {
    EXPECT_EQ(read("3.9\n").message, start + "contains an invalid version: \"3.9\\n\"");
    EXPECT_EQ(read(" 3.8\t").message, start + "contains an invalid version: \" 3.8\\t\"");
    EXPECT_EQ(read("x\xff").message, start + "contains an invalid version: \"x\\xff\"");
    // The limit lies between 31 and 32 bytes: 31 are still quoted, while 32 leave the message
    // without a quote.
    std::string const longest_quoted(31, 'x');
    EXPECT_EQ(read(longest_quoted).message, start + "contains an invalid version: \"" + longest_quoted + "\"");
    EXPECT_EQ(read(std::string(32, 'x')).message, start + "contains an invalid version");
}

TEST(python_version_file, an_empty_or_unread_file_runs_nowhere) {
    // A null pointer with size 0 and an empty string give the same answer, so the message covers
    // both cases.
    for (python_version_reading const& reading :
         {read_python_version("Foo", substring(path), nullptr, 0), read("")}) {
        EXPECT_EQ(reading.version, python_invalid);
        EXPECT_EQ(reading.message, start + "is empty or could not be read");
    }
}

}  // namespace
