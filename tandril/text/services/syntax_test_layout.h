#pragma once
// The layout of syntax test messages, shaped like compiler diagnostics: a
// location, the error, then numbered source lines with marker lines under
// them.

#include <cstdint>
#include <string>
#include <string_view>

// Characters of UTF-8 text (bytes that do not continue a sequence).
int32_t character_count(std::string_view text);
// "path", then ":line" when the line is above 0, then ":column" when the
// column is above 0.
std::string test_location(std::string_view path, int32_t line, int32_t column);
int32_t digit_count(int32_t number);
// The number right-aligned to `width`, " | ", the text and a line feed.
void append_source_line(std::string& out, int32_t width, int32_t number, std::string_view text);
// `width` spaces, " | ", spaces up to the 1-based column, the marker over
// `length` characters and one space when there is any. The caller adds
// what follows on the same line.
void append_marker_line(std::string& out, int32_t width, int32_t column, int32_t length, char marker);
// "`name` (word)".
std::string symbol_description(std::string_view name, std::string_view word);
