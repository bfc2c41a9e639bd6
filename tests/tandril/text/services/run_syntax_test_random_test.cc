// Whole runs over random syntax test files, most naming the Tern syntax:
// every run ends; one that gets past the structure and the syntax counts at
// least one per assertion line, any other gives one message and count 1;
// every message starts with the file's location.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/services/syntax_test_file.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/services/random_syntax_test_files.h"
#include "tests/tandril/text/services/syntax_test_packages.h"

namespace {

TEST(run_syntax_test_random, runs_end_with_counts_and_located_messages) {
    syntax_test_testing::packages team;
    test_support::log_lines log;
    std::string const tern = "Packages/Tern/Tern.corvane-syntax";
    syntax_test_testing::file_maker maker(7741, tern);
    for (int i = 0; i < 400; ++i) {
        std::string const file = maker.make();
        result<syntax_test_file, std::string> const read = read_syntax_test_file("r.tern", file);
        syntax_test_result const run = team.run("r.tern", file);
        // The files are UTF-8; only the Tern syntax loads.
        bool const runs = read.ok() && read.value().syntax_path == tern;
        if (runs) {
            EXPECT_GE(run.assertion_count, static_cast<int32_t>(read.value().assertions.size())) << file;
        } else {
            EXPECT_EQ(run.assertion_count, 1) << file;
            EXPECT_EQ(run.messages.size(), 1u) << file;
        }
        if (!read.ok()) {
            EXPECT_EQ(run.messages, std::vector<std::string>{read.error()}) << file;
        }
        for (std::string const& message : run.messages)
            EXPECT_TRUE(message.starts_with("r.tern\n") || message.starts_with("r.tern:")) << message;
        if (HasFailure()) break;
    }
}

}  // namespace
