#pragma once
// The reader of JSON with comments and trailing commas, the text form of
// every configuration and state file and of command arguments. It reports
// the first error with its message, 0-based line and 0-based byte column.

#include <cstdint>
#include <string>

#include "core/substring.h"

class value;

// Containers nest at most this deep; the top-level value is at depth 1.
inline constexpr int max_value_depth = 512;

// The character scanner of one parse, also used by the in-place settings
// rewriter to walk an existing file.
struct scanner {
    scanner(substring text, char const* line_comment, char const* block_comment_start,
            char const* block_comment_end);

    // Skips blanks (space, tab, line breaks) and comments. A block comment
    // left open runs to the end of the text. Most calls stop at once, in
    // front of a value or a separator, or after the one space that follows
    // a colon or comma, so those tests are inline.
    void advance() {
        if (cur != end && *cur == ' ') ++cur;
        if (cur != end && *cur > ' ' && *cur != line_comment_first && *cur != block_comment_first) return;
        skip_blanks_and_comments();
    }
    // Consumes the CR or LF at cur, and the other one of the two right after
    // it (CR LF, LF CR), as one line break.
    void advance_newline();
    // Keeps the first error only: stores the message and column and moves
    // cur to the end so that every loop of the parse stops.
    void set_error(char const* message);

    bool at_end() const { return cur == end; }
    bool failed() const { return error != nullptr; }
    int column() const { return static_cast<int>(cur - line_start); }

    char const* cur;
    char const* end;
    char const* line_start;
    int32_t line = 0;
    int32_t error_column = 0;
    char const* error = nullptr;
    substring line_comment;
    substring block_comment_start;
    substring block_comment_end;

private:
    void skip_blanks_and_comments();

    // The first bytes of the comment markers (a space when there is none),
    // so that advance() leaves at once in front of anything else.
    char line_comment_first;
    char block_comment_first;
};

// Parses a whole text, skipping a leading UTF-8 byte-order mark. An empty or
// comment-only text is null. On failure *out is null and the present
// outputs receive the error's line, column and message; on success they are
// left alone.
bool parse_value(substring text, value* out, int* line, int* column, char const** message);
// One value at the scanner's position, at the given nesting depth.
bool parse_value(scanner& s, int depth, value* out);
// One string literal at cur, which must be a double quote. On failure cur
// stays at the opening quote; some failures (no quote, the text ending
// inside the string) record no message of their own.
bool parse_string(scanner& s, std::string* out);
// Converts the number starting at `begin` (a '-' or a digit) and returns the
// count of bytes it took; 0, leaving *out alone, when those bytes are not a
// complete number (a lone '-', "1e", "-."). A number with neither a point
// nor an exponent is an integer, saturating at the 64-bit limits; any other
// is a double, an infinity of its sign beyond the double range.
unsigned long parse_number(char const* begin, char const* end, value* out);

bool is_hex(char c);
