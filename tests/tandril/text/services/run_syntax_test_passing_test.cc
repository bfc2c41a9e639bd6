// Team-written syntax tests that pass: each reports its assertions (and, for
// the re-indentation checks, the compared lines plus one per check) and no
// message.

#include <gtest/gtest.h>

#include <string>

#include "core/resource_loader.h"
#include "tandril/text/services/run_syntax_test_resource.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/services/syntax_test_packages.h"

namespace {

using syntax_test_testing::packages;

struct passing_case {
    char const* path;
    int count;
};

// Counts: the assertion lines, plus for "reindent" twice the file's eight
// lines plus one.
passing_case const passing_cases[] = {
    {"Packages/Tests/tern_scopes.tern", 8},
    {"Packages/Tests/tern_symbols.tern", 6},
    {"Packages/Tests/sigil_columns.sigil", 4},
    {"Packages/Tests/demo_reindent.demo", 2 + 2 * (8 + 1)},
};

// Runs each file under its own path with one shared set of packages. The expectations do not stop
// the loop, so one failing file does not hide the others.
TEST(run_syntax_test_passing, files_report_their_count_and_nothing_else) {
    packages team;
    for (passing_case const& c : passing_cases) {
        syntax_test_result const result = team.run(c.path, team.file(c.path));
        EXPECT_EQ(result.assertion_count, c.count) << c.path;
        EXPECT_TRUE(result.messages.empty()) << c.path << "\n" << (result.messages.empty() ? "" : result.messages[0]);
    }
}

// Rewrites one passing file in four ways and wants the same eight assertions each time. The
// byte-order mark comes right before the header's comment marker, so it must not be taken for a
// part of that marker.
TEST(run_syntax_test_passing, line_endings_and_the_byte_order_mark_change_nothing) {
    packages team;
    std::string const lf = team.file("Packages/Tests/tern_scopes.tern");
    std::string crlf, cr;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    // Drops the last character, which is taken to be the final newline, so that the last line ends
    // with the file.
    std::string const unterminated = lf.substr(0, lf.size() - 1);
    for (std::string const& bytes : {crlf, cr, "\xEF\xBB\xBF" + lf, unterminated}) {
        syntax_test_result const result = team.run("tern_scopes.tern", bytes);
        EXPECT_EQ(result.assertion_count, 8);
        EXPECT_TRUE(result.messages.empty()) << (result.messages.empty() ? "" : result.messages[0]);
    }
}

TEST(run_syntax_test_passing, reindent_unchanged_counts_assertions_lines_and_one) {
    packages team;
    std::string bytes = team.file("Packages/Tests/demo_reindent.demo");
    // Replaces the first `reindent` in the file, which has to be the option in the header; 8 is
    // the length of that word. If the word were absent, replace() would throw on the position
    // find() returns.
    bytes.replace(bytes.find("reindent"), 8, "reindent-unchanged");
    syntax_test_result const result = team.run("demo.demo", bytes);
    // One check compares the eight lines once, giving 11; plain `reindent` makes two checks over
    // the same file and gives 2 + 2 * 9 = 20.
    EXPECT_EQ(result.assertion_count, 2 + 8 + 1);
    EXPECT_TRUE(result.messages.empty()) << (result.messages.empty() ? "" : result.messages[0]);
}

TEST(run_syntax_test_passing, the_request_reads_the_file_through_the_resource_loader) {
    packages team;
    SymbolSettings settings(*team.store, *team.catalogue);
    syntax_test_result const read = run_syntax_test_resource(team.resources, "Packages/Tests/tern_symbols.tern",
                                                             *team.store, *team.syntaxes, nullptr, settings);
    EXPECT_EQ(read.assertion_count, 6);
    EXPECT_TRUE(read.messages.empty());
    // A file that cannot be read counts as 1 with one message, so it cannot pass for a run that
    // had nothing to test.
    syntax_test_result const missing = run_syntax_test_resource(team.resources, "Packages/Tests/missing.tern",
                                                                *team.store, *team.syntaxes, nullptr, settings);
    EXPECT_EQ(missing.assertion_count, 1);
    // Stops the test on a wrong size, because the next line reads the first message.
    ASSERT_EQ(missing.messages.size(), 1u);
    EXPECT_EQ(missing.messages[0], "Packages/Tests/missing.tern: unable to read file");
}

}  // namespace
