/*
 * Checks caption_from_command_name in two ways: against a table of hand-picked names, then against
 * a Python model fed 300 generated ones. Both hold the same rule: an underscore becomes a space
 * and starts a word, and an ASCII a to z is raised at the start of a word and nowhere else. Python
 * runs once, on all names joined by newlines, and the two joined outputs are compared whole.
 */
#include "ui/commands/caption_from_command_name.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/oracle.h"

namespace {

TEST(caption_from_command_name, capitalises_each_word) {
    struct {
        char const* name;
        char const* caption;
    } const cases[] = {
        {"show_overlay", "Show Overlay"},
        {"goto_line2", "Goto Line2"},
        {"a__b", "A  B"},
        {"", ""},
        {"_", " "},
        {"_x", " X"},
        {"x_", "X "},
        {"2nd_word", "2nd Word"},
        {"a b", "A b"},
        {"Already_Upper", "Already Upper"},
        {"\xC3\xA9t\xC3\xA9_ok", "\xC3\xA9t\xC3\xA9 Ok"},
        {"insert_snippet", "Insert Snippet"},
    };
    for (auto const& c : cases) EXPECT_EQ(caption_from_command_name(c.name), c.caption) << c.name;
}

// Names from an alphabet that holds each kind of byte the rule treats
// apart, against a model of the rule in Python.
TEST(caption_from_command_name, matches_a_python_model_on_random_names) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    // No newline may be added here, since the names travel to Python one per line. The brace is
    // the byte right after z in ASCII, so it catches a range check that is one too wide.
    static char const alphabet[] = "az_AZ09 .-{";
    std::mt19937 rng(30);
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string name;
        int const n = std::uniform_int_distribution<int>(0, 10)(rng);
        // The size less one leaves out the literal's closing NUL: 12 - 1 gives indices 0 to 10.
        for (int j = 0; j < n; ++j) name += alphabet[rng() % (sizeof alphabet - 1)];
        names.push_back(name);
    }
    std::string input, ours;
    for (auto const& n : names) {
        input += n + "\n";
        ours += caption_from_command_name(n) + "\n";
    }
    std::string const expected = test_support::run_python(
        "import sys\n"
        "for name in sys.stdin.read().split('\\n')[:-1]:\n"
        "    out, start = [], True\n"
        "    for ch in name:\n"
        "        if ch == '_':\n"
        "            out.append(' '); start = True; continue\n"
        "        out.append(ch.upper() if start and 'a' <= ch <= 'z' else ch)\n"
        "        start = False\n"
        "    print(''.join(out))\n",
        input);
    EXPECT_EQ(ours, expected);
}

}  // namespace
