#pragma once
// RegexSetProgram: several expressions in one program, which reports the
// expression that matched; and the spans the searches report.

#include <cstdint>
#include <vector>

#include "tandril/text/uregex/engine/program/regex_program.h"

// Marks an expression that failed to compile, in expression_registers.
constexpr uint32_t regex_expression_unavailable = 0xFFFFFFFF;

struct RegexSetProgram : RegexProgram {
    std::vector<uint32_t> expression_registers;  // 2 x groups of expression i, or unavailable
    uint32_t max_groups = 0;                     // register_count = 2 x max_groups
};

// One expression of a list compile: UTF-8 bytes the caller keeps alive,
// the refusal flags of parse_regex and the number of capturing groups
// (-1: all).
struct RegexSetEntry {
    char const* pattern_begin = nullptr;
    char const* pattern_end = nullptr;
    int32_t parse_flags = 0;
    int32_t group_limit = -1;
};

// A match or capture span; both null for a group that took no part.
template <class Unit>
struct regex_span {
    Unit const* start = nullptr;
    Unit const* end = nullptr;
    bool operator==(regex_span const&) const = default;
};
