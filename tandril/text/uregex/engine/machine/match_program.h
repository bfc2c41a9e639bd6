#pragma once
// The matching machine: runs a program over a stretch of text with all live
// threads side by side, one character per step, never backtracking, and
// reports the leftmost match in a backtracking engine's preference order.
// Threads at the same instruction merge, so a step costs at most the
// program's thread bound plus the forks its threads push.

#include <cstdint>

#include "tandril/text/uregex/engine/classes/char_class.h"
#include "tandril/text/uregex/engine/machine/regex_match_state.h"
#include "tandril/text/uregex/engine/program/regex_start_scan.h"

// Threads start only at the search start.
constexpr int REGEX_RUN_ANCHORED = 1;
// Anchors with mask 0x40 see an empty match at the search start.
constexpr int REGEX_RUN_REFUSE_EMPTY_AT_START = 2;
// The caller reads the match's bounds and expression, never its captures:
// the bounds automaton may find them without the machine.
constexpr int REGEX_RUN_BOUNDS_ONLY = 4;
// Anchors with mask 0x80 (\G) hold nowhere; without it, at the search
// start of the top level, nested runs included.
constexpr int REGEX_RUN_NO_SEARCH_START_ANCHOR = 8;

template <class Unit>
struct regex_match_result {
    bool matched = false;
    Unit const* match_start = nullptr;
    Unit const* match_end = nullptr;
    int32_t capture_link = -1;
    uint32_t expression_id = 0;  // of the OPCODE_FINISH_SUCCESS reached
};

// The expressions (0-based) whose empty match at the search start is refused.
struct regex_excluded_list {
    uint16_t count = 0;
    int32_t const* indexes = nullptr;
};

// The program must be well formed (the verifier's rules). Stores go to
// `log`, whose count is left at the entries used. A range of 2^32 - 1
// units or more from the text start is refused (no match). With `scan`
// (the program's start scan for start_pc) an unanchored run skips to
// where it finds a match can start; without it, only past characters
// that fail the start instruction's own test.
bool match_program_utf8(RegexMatchState& state, uint8_t const* bytecode, CharClass const* classes,
                        regex_store_log& log, uint32_t start_pc, int32_t initial_link, int run_flags,
                        uint32_t list_room, uint32_t register_count, regex_excluded_list excluded,
                        char const* search_start, char const* range_end, char const* text_start,
                        char const* text_end, regex_match_result<char>* result,
                         regex_start_scan const* scan = nullptr);
bool match_program_utf16(RegexMatchState& state, uint8_t const* bytecode, CharClass const* classes,
                         regex_store_log& log, uint32_t start_pc, int32_t initial_link, int run_flags,
                         uint32_t list_room, uint32_t register_count, regex_excluded_list excluded,
                         char16_t const* search_start, char16_t const* range_end, char16_t const* text_start,
                         char16_t const* text_end, regex_match_result<char16_t>* result,
                         regex_start_scan const* scan = nullptr);
bool match_program_utf32(RegexMatchState& state, uint8_t const* bytecode, CharClass const* classes,
                         regex_store_log& log, uint32_t start_pc, int32_t initial_link, int run_flags,
                         uint32_t list_room, uint32_t register_count, regex_excluded_list excluded,
                         char32_t const* search_start, char32_t const* range_end, char32_t const* text_start,
                         char32_t const* text_end, regex_match_result<char32_t>* result,
                         regex_start_scan const* scan = nullptr);

// The machine for text of the unit: match_program_for<Unit>::run.
template <class Unit>
struct match_program_for;
template <>
struct match_program_for<char> {
    static constexpr auto run = match_program_utf8;
};
template <>
struct match_program_for<char16_t> {
    static constexpr auto run = match_program_utf16;
};
template <>
struct match_program_for<char32_t> {
    static constexpr auto run = match_program_utf32;
};
