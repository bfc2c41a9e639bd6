#pragma once
// What the view tests share with the Python models beside them: the forms
// texts are written in for the models, and the line-by-line comparison of a
// model's answers with ours.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace test_support {

// A text as a JSON array of its code points.
inline std::string model_code_points(std::u32string const& text) {
    std::string out = "[";
    for (size_t i = 0; i < text.size(); ++i) out += (i ? "," : "") + std::to_string(uint32_t(text[i]));
    return out + "]";
}

// A text as a Python string literal with one \u escape per code point.
inline std::string model_chars(std::u32string const& text) {
    std::string out = "\"";
    for (char32_t c : text) {
        char buffer[16];
        snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
        out += buffer;
    }
    return out + "\"";
}

// Runs one of the models on the given input and expects its output lines to
// equal ours, one per step; stops at the first step that differs, naming
// where it happened.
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
