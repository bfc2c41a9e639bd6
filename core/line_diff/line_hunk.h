#pragma once
// The hunks the diff wrappers hand the text engine: line ranges, line ranges
// with the bytes of their lines, and code-point ranges.

#include <cstdint>
#include <iosfwd>

namespace zgit {

// Any value other than these selects myers.
enum class diff_algorithm : int { myers = 0, minimal = 1, patience = 2, histogram = 3 };

// Starts are 0-based and equal the number of lines before the change on
// that side; a count of 0 marks a pure insertion or deletion there.
struct line_hunk {
    int64_t old_start = 0;
    int64_t old_count = 0;
    int64_t new_start = 0;
    int64_t new_count = 0;

    friend bool operator==(line_hunk const&, line_hunk const&) = default;
};

// As "{old_start, old_count, new_start, new_count}".
std::ostream& operator<<(std::ostream& out, line_hunk const& hunk);

// Spans run from the start of a side's first line to the end of its last,
// line feed included; both are null when the side has no lines.
struct text_hunk : line_hunk {
    char const* old_begin = nullptr;
    char const* old_end = nullptr;
    char const* new_begin = nullptr;
    char const* new_end = nullptr;
};

// Starts and counts in code points, spans into the two code-point arrays.
struct char_hunk : line_hunk {
    char32_t const* old_begin = nullptr;
    char32_t const* old_end = nullptr;
    char32_t const* new_begin = nullptr;
    char32_t const* new_end = nullptr;
};

}  // namespace zgit
