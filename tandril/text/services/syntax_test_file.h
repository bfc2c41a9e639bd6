#pragma once
// A syntax test file read into its header and assertions: a source file
// whose first line names the syntax and whose comment lines assert on the
// scopes and symbols of the line above them. Reading checks the structure
// and stops at the first problem.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

struct syntax_test_assertion {
    // After the run, cut at the comment end marker and trimmed.
    std::string text;
    // 1-based character column of the text in the assertion line.
    int32_t text_column = 0;
    // 1-based lines; the tested line is the nearest line above that is not
    // an assertion line.
    int32_t tested_line = 0;
    int32_t assertion_line = 0;
    // 1-based character column of the tested characters, and their count.
    int32_t column = 0;
    int32_t length = 0;
    // The character column just after the run of markers.
    int32_t after_run_column = 0;
    bool symbol = false;
};

struct syntax_test_file {
    // Without their line endings; line n is lines[n - 1].
    std::vector<std::string> lines;
    std::string comment_start;
    std::string comment_end;
    std::string syntax_path;
    bool reindent_unchanged = false;
    bool reindent_unindented = false;
    bool partial_symbols = false;
    std::vector<syntax_test_assertion> assertions;
};

// The lines of UTF-8 text after a byte-order mark: ended by CR, LF or CR LF,
// a last line without a break counting when it is not empty.
std::vector<std::string> split_test_lines(std::string_view bytes);

// The file, or the one message of its first structural problem.
result<syntax_test_file, std::string> read_syntax_test_file(std::string_view path, std::string_view bytes);
