#pragma once
// The line endings a document can be written with, their names and
// characters.

#include <ostream>

#include "core/substring.h"
#include "core/u32substring.h"

enum class line_ending : int {
    CRLF = 0,  // "\r\n", described as "Windows"
    LFCR = 1,  // "\n\r"
    LF = 2,    // "\n", described as "Unix"
    CR = 3,    // "\r"
};

// Writes "CRLF", "LFCR", "LF" or "CR"; "invalid" for any other value.
std::ostream& operator<<(std::ostream& out, line_ending ending);

// "Windows", "LFCR", "Unix" or "CR"; "Unix" for any other value.
substring line_ending_description(line_ending ending);

// Matches `text` against the four descriptions ignoring ASCII case and
// stores the match in `*out`; on no match returns false and leaves `*out`
// alone. The short names "CRLF" and "LF" are not descriptions.
bool line_ending_from_description(substring text, line_ending* out);

// The characters of the line ending; "\n" for any other value.
substring line_ending_characters(line_ending ending);
u32substring u32_line_ending_characters(line_ending ending);
