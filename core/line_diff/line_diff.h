#pragma once
// The text engine's line diff: hunk lists, unified diff text and text forms
// of hunks, over the line-diff engine with no context.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/line_diff/diff_input.h"
#include "core/line_diff/line_hunk.h"
#include "core/substring.h"

namespace zgit {

// A comparison that fails (out of memory, or the histogram's chain limit)
// gives one hunk covering both texts whole, unless they are byte-equal.

// The hunks in text order, with the bytes of their lines.
std::vector<text_hunk> diff_lines(substring old_text, substring new_text, diff_algorithm algorithm);
std::vector<line_hunk> diff_line_ranges(substring old_text, substring new_text, diff_algorithm algorithm,
                                        bool ignore_whitespace);
// With 3 lines of context and of inter-hunk context; empty when the texts do
// not differ.
std::string unified_diff(substring old_name, substring new_name, substring old_text, substring new_text);

// Reads "@@ -a,b +c,d @@": a count left out is 1. False when the text does
// not start with "@" or ends right after the last number.
bool parse_hunk_header(substring text, int64_t* old_start, int64_t* old_count, int64_t* new_start, int64_t* new_count);

void hunk_to_text(std::ostream& out, text_hunk const& hunk);
void hunk_header_to_text(std::ostream& out, line_hunk const& hunk);

// The engine's flags for an algorithm and the whitespace choice.
diff_params diff_params_for(diff_algorithm algorithm, bool ignore_whitespace);
// The lines of a text: one per newline, and a last one without.
int64_t diff_count_lines(substring text);

}  // namespace zgit
