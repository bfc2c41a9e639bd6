#pragma once
// Turning the user's search and replacement texts into what the buffer
// search takes. A whole-word search becomes a regular expression between
// word boundaries, with the text escaped unless it was one already.

#include <cstdint>
#include <string>

// Sets `search_flags` to REGEX_LITERAL and REGEX_IGNORE_CASE as they apply.
std::u32string build_find_pattern(std::u32string const& text, bool regex, bool case_sensitive, bool whole_word,
                                  uint32_t* search_flags);
// The pattern and flags for the find options (find_options.h).
std::u32string find_pattern_for_options(std::u32string const& text, uint32_t options, uint32_t* search_flags);

// The replacement as a format for the search: escaped for a whole-word
// search of plain text (the search then runs as a regular expression but the
// replacement stays literal), as given otherwise.
std::u32string find_replacement_format(std::u32string const& replacement, uint32_t options);
