#pragma once
// Runs one of the Python models beside these tests on the given input and
// expects its output lines to equal ours, one per step; stops at the first
// step that differs, naming where it happened.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace test_support {

inline void expect_model_lines(std::string const& model, std::string const& input,
                               std::vector<std::string> const& ours, std::vector<std::string> const& where) {
    command_output const run =
        run_command({"python3", source_dir() + "/tests/tandril/text/view/" + model}, input);
    ASSERT_EQ(run.exit_status, 0);
    std::istringstream lines(run.out);
    std::string expected;
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, expected)) << model << " stopped before " << where[i];
        ASSERT_EQ(ours[i], expected) << where[i];
    }
}

}  // namespace test_support
