// Files whose structure is wrong, that are not UTF-8 or that name a syntax
// that does not load: each gives exactly one message and a count of 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_lines.h"
#include "tests/tandril/text/services/syntax_test_packages.h"

namespace {

using syntax_test_testing::packages;

// Each row pairs the bytes of a broken file with the exact message expected for it. The first test
// passes every row through `packages::run`, which hands it to `run_syntax_test` under the path
// `s.tern`; the rows share one `packages` object, and so the same stores. The second test feeds
// one file with two faults and looks for the earlier one only.
struct structure_case {
    char const* name;
    std::string file;
    // Compared whole, so the caret lines, their padding and the final newline all count.
    std::string message;
};

// Must stay above `structure_cases`, whose initializer reads it.
char const option_list[] = "expected `reindent`, `reindent-unindented`, `reindent-unchanged` or `partial-symbols`";

std::vector<structure_case> const structure_cases = {
    {"empty", "", "s.tern\nerror: file is empty\n"},
    {"only_a_byte_order_mark", "\xEF\xBB\xBF", "s.tern\nerror: file is empty\n"},
    {"no_marker", "hello\n// SYNTAX TEST \"x\"\n",
     "s.tern:1:1\n"
     "error: unable to find `SYNTAX TEST` marker\n"
     "1 | hello\n"
     "  | ^^^^^ must be somewhere on the first line\n"},
    {"no_comment_marker", " \tSYNTAX TEST \"x\"\n",
     "s.tern:1:1\n"
     "error: unable to determine comment start marker\n"
     "1 |  \tSYNTAX TEST \"x\"\n"
     "  | ^ comment start marker was expected here\n"},
    {"unknown_option", "// SYNTAX TEST fast \"x\"\n",
     "s.tern:1:16\n"
     "error: unknown option\n"
     "1 | // SYNTAX TEST fast \"x\"\n"
     "  |                ^^^^ " +
         std::string(option_list) + "\n"},
    {"no_syntax", "// SYNTAX TEST reindent\n",
     "s.tern:1:24\n"
     "error: missing syntax marker\n"
     "1 | // SYNTAX TEST reindent\n"
     "  |                        ^ syntax was expected here\n"},
    {"unclosed_quote", "// SYNTAX TEST \"Packages/x\n",
     "s.tern:1:16\n"
     "error: unclosed quote\n"
     "1 | // SYNTAX TEST \"Packages/x\n"
     "  |                ^ opened quote here\n"
     "1 | // SYNTAX TEST \"Packages/x\n"
     "  |                           ^ expected closing quote before end of line\n"},
    {"mismatched_white_space",
     "// SYNTAX TEST \"Packages/Tern/Tern.corvane-syntax\"\n"
     "  call\n"
     "\t// ^ source\n",
     "s.tern:3:1\n"
     "error: mismatched whitespace\n"
     "3 | \t// ^ source\n"
     "  | ^ this leading white space\n"
     "2 |   call\n"
     "  | ^^ must match this\n"},
    {"interior_tab",
     "// SYNTAX TEST \"Packages/Tern/Tern.corvane-syntax\"\n"
     "call\n"
     "//\t^ source\n",
     "s.tern:3:3\n"
     "error: interior tabs are not allowed\n"
     "3 | //\t^ source\n"
     "  |   ^^^^ please use spaces only\n"},
    // Each note's line number sets its own width.
    {"notes_of_different_widths",
     "// SYNTAX TEST \"Packages/Tern/Tern.corvane-syntax\"\n" + std::string(7, '\n') +
         "  call\n"
         "\t// ^ source\n",
     "s.tern:10:1\n"
     "error: mismatched whitespace\n"
     "10 | \t// ^ source\n"
     "   | ^ this leading white space\n"
     "9 |   call\n"
     "  | ^^ must match this\n"},
    {"not_utf8", "// SYNTAX TEST \"Packages/Tern/Tern.corvane-syntax\"\ncall \xFF\n",
     "s.tern\nerror: file is not valid UTF-8\n"},
    {"syntax_that_does_not_load", "// SYNTAX TEST \"Packages/Missing/Missing.corvane-syntax\"\n",
     "s.tern\nerror: failed to load syntax file \"Packages/Missing/Missing.corvane-syntax\"\n"},
    // The word running into the quote is not taken for an option.
    {"word_against_the_quote", "// SYNTAX TEST fast\"Packages/Missing/Missing.corvane-syntax\"\n",
     "s.tern\nerror: failed to load syntax file \"Packages/Missing/Missing.corvane-syntax\"\n"},
};

TEST(run_syntax_test_structure, each_problem_gives_one_message_and_count_one) {
    packages team;
    test_support::log_lines log;
    for (structure_case const& c : structure_cases) {
        syntax_test_result const result = team.run("s.tern", c.file);
        // The count is 1 even for the empty file, which holds no assertion at all.
        EXPECT_EQ(result.assertion_count, 1) << c.name;
        // Comparing with a one-element vector checks the number of messages and the text at once.
        EXPECT_EQ(result.messages, std::vector<std::string>{c.message}) << c.name;
    }
}

TEST(run_syntax_test_structure, the_first_problem_alone_is_reported) {
    packages team;
    std::string const file =
        "// SYNTAX TEST \"Packages/Tern/Tern.corvane-syntax\"\n"
        "call\n"
        "//\t^ source\n"
        "  x\n"
        "\t// ^ source\n";
    syntax_test_result const result = team.run("s.tern", file);
    EXPECT_EQ(result.assertion_count, 1);
    // Fatal, because `messages[0]` is read next and must exist.
    ASSERT_EQ(result.messages.size(), 1u);
    // Only the start is compared; the source excerpt that follows is pinned by the `interior_tab`
    // row.
    EXPECT_TRUE(result.messages[0].starts_with("s.tern:3:3\nerror: interior tabs are not allowed\n"))
        << result.messages[0];
}

}  // namespace
