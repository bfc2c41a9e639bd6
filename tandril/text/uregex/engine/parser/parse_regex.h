#pragma once
// parse_regex: one pattern of the engine's dialect (UTF-8) into a syntax
// tree in the compile cache's arena. The dialect refuses what one forward
// pass cannot run (back references, look-behinds of unbounded length,
// atomic groups and possessive quantifiers of other forms than
// lower_atomic's); the error text says why, so the caller can send the
// pattern elsewhere. Named groups capture in line with the others, as the
// lexer's Oniguruma numbers every group.

#include <cstdint>
#include <string>

#include "core/substring.h"
#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"
#include "tandril/text/uregex/engine/parser/regex_node.h"

constexpr int REGEX_REFUSE_EMPTY = 1;
constexpr int REGEX_REFUSE_EMPTY_AT_START = 2;
// Refuses every atomic group and possessive repeat, for callers with a
// faster engine for them: their look-ahead guards run thread by thread.
constexpr int REGEX_REFUSE_ATOMIC = 4;

struct regex_parse_result {
    regex_node* root = nullptr;  // null on error
    uint32_t group_count = 0;
    std::string error_text;
    // Of the failing place: U+000A before it, code points since the last one.
    int error_line = 0;
    int error_column = 0;
};

// group_limit is compared unsigned: -1 means no limit, 0 makes every group
// non-capturing.
regex_parse_result parse_regex(substring pattern, int parse_flags, int32_t group_limit, RegexCompileCache& cache);
