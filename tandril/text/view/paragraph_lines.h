#pragma once
// The kinds of lines that paragraphs are made of. A line is given by any
// point on it and runs from its start to its newline. Comments are told by
// the scopes of the buffer's syntax.

#include <cstdint>

class paragraph_text;

// Only tabs, newlines and spaces.
bool is_blank_line(paragraph_text const& text, int64_t point);
// Every character that is not a tab or space is in a comment; an empty line
// counts when its end is.
bool line_is_comment(paragraph_text const& text, int64_t point);
// Only white space, punctuation other than brackets, and comment
// punctuation: a line of dashes, stars or slashes.
bool is_separator_line(paragraph_text const& text, int64_t point);
// A list or quote marker before the line's first word, such as "- " or "> ".
bool starts_with_marker(paragraph_text const& text, int64_t point);
