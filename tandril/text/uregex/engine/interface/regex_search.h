#pragma once
// Running compiled programs: the machine's arguments set up from a program,
// and the captures read out of the store log, the newest store of each
// register winning. The state is the caller's scratch, one run at a time.

#include <cstdint>
#include <vector>

#include "tandril/text/uregex/engine/interface/regex_set_program.h"
#include "tandril/text/uregex/engine/machine/match_program.h"

// Unanchored search of all of the UTF-8 text. Captures are one span per
// group, group 1 first.
bool regex_search(RegexProgram const& program, char const* begin, char const* end, regex_span<char>* bounds,
                  std::vector<regex_span<char>>* captures, RegexMatchState& state);
// The same with a state of their own: the match start as an offset from
// begin, or -1; or the bool with bounds and captures.
long regex_search_offset(RegexProgram const& program, char const* begin, char const* end,
                         regex_span<char>* bounds = nullptr);
long regex_search_offset_with_captures(RegexProgram const& program, char const* begin, char const* end,
                                       std::vector<regex_span<char>>* captures);
bool regex_search(RegexProgram const& program, char const* begin, char const* end, regex_span<char>* bounds,
                  std::vector<regex_span<char>>* captures);

// Searches from search_start up to range_end inside the text; the result
// is the winning expression's index (0-based) or -1, and the captures are
// the winner's groups. `excluded` lists expressions whose empty match at
// the search start is refused.
int32_t regex_set_search(RegexSetProgram const& program, char const* search_start, char const* range_end,
                         char const* text_start, char const* text_end, int run_flags, regex_span<char>* bounds,
                         std::vector<regex_span<char>>* captures, RegexMatchState& state);
int32_t regex_set_search(RegexSetProgram const& program, char const* search_start, char const* range_end,
                         char const* text_start, char const* text_end, int run_flags, regex_span<char>* bounds,
                         std::vector<regex_span<char>>* captures);
int32_t regex_set_search(RegexSetProgram const& program, char16_t const* search_start, char16_t const* range_end,
                         char16_t const* text_start, char16_t const* text_end, int run_flags,
                         regex_span<char16_t>* bounds, std::vector<regex_span<char16_t>>* captures,
                         RegexMatchState& state, std::vector<int32_t> const& excluded);
int32_t regex_set_search(RegexSetProgram const& program, char32_t const* search_start, char32_t const* range_end,
                         char32_t const* text_start, char32_t const* text_end, int run_flags,
                         regex_span<char32_t>* bounds, std::vector<regex_span<char32_t>>* captures,
                         RegexMatchState& state, std::vector<int32_t> const& excluded);
