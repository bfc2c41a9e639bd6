#include "core/error.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/path_functions.h"

namespace {

struct format_case {
    char const* action;
    char const* message;
    std::vector<error::context> contexts;
    std::string expected;
};

TEST(error, formats_action_message_and_places) {
    format_case const cases[] = {
        {"", "", {}, "Unknown error"},
        {"", "Expected value", {}, "Expected value"},
        {"load", "", {}, "Error trying to load"},
        {"parse settings", "Expected value", {}, "Error trying to parse settings: Expected value"},
        // One context: " in ", then the numbers only where known.
        {"load", "", {{"/tmp/a.json", -1, -1}}, "Error trying to load in /tmp/a.json"},
        {"parse settings", "Expected value", {{"/tmp/a.json", 2, 13}},
         "Error trying to parse settings: Expected value in /tmp/a.json:3:14"},
        {"", "bad", {{"/tmp/a.json", 0, -1}}, "bad in /tmp/a.json:1"},
        {"", "bad", {{"/tmp/a.json", -1, 4}}, "bad in /tmp/a.json:5"},
        {"", "", {{"x", 9, 0}}, " in x:10:1"},
        // Several: one indented line each, no " in ".
        {"", "bad", {{"/a", 0, 1}, {"/b", -1, -1}}, "bad\n  /a:1:2\n  /b"},
        {"", "", {{"/a", 1, 1}, {"/b", 2, -1}}, "  /a:2:2\n  /b:3"},
        {"load", "", {{"/a", -1, -1}, {"/b", -1, -1}}, "Error trying to load\n  /a\n  /b"},
    };
    for (format_case const& c : cases) {
        error e;
        e.action = c.action;
        e.message = c.message;
        for (error::context const& where : c.contexts) e.add_context(where.file, where.line, where.column);
        EXPECT_EQ(e.format(), c.expected) << "action: " << c.action << " message: " << c.message;
    }
}

TEST(error, one_context_shows_the_home_folder_as_tilde_several_keep_the_path) {
    std::string const& home = home_dir();
    if (home.empty() || home == "/") GTEST_SKIP() << "needs a home folder";
    std::string const file = home + "/settings/x.json";

    error one;
    one.action = "parse settings";
    one.message = "Expected value";
    one.add_context(file, 2, 13);
    EXPECT_EQ(one.format(), "Error trying to parse settings: Expected value in ~/settings/x.json:3:14");

    error two;
    two.add_context(file, 0, 0);
    two.add_context(file, -1, -1);
    EXPECT_EQ(two.format(), "  " + file + ":1:1\n  " + file);
}

TEST(error, prints_its_format) {
    error e;
    e.action = "load";
    e.message = "gone";
    std::ostringstream out;
    out << e;
    EXPECT_EQ(out.str(), "Error trying to load: gone");
}

}  // namespace
