#pragma once
// Compiling the engine's expressions: one pattern into a RegexProgram, or a
// list into one RegexSetProgram whose expression i finishes with id i + 1.
// A cache shares parsed trees between compiles; without one a temporary
// cache serves the call.

#include <cstdint>
#include <span>
#include <string>

#include "tandril/text/uregex/engine/interface/regex_set_program.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"  // the parse flags
#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"

// Raised whenever the dialect accepts more patterns or compiles them
// differently: programs stored by an earlier one, and the choice it made of
// which patterns it runs, are then stale.
constexpr uint64_t regex_dialect_version = 5;

// False when the pattern does not parse or compile; a parse error gives
// its text and the line and column (from 0) of the failing place.
bool compile_regex(RegexProgram& program, RegexCompileCache* cache, char const* pattern_begin,
                   char const* pattern_end, std::string* error_text = nullptr, int* error_line = nullptr,
                   int* error_column = nullptr);

// The number of failures: each expression that did not compile (its
// registers entry stays unavailable), and one more when the program as a
// whole could not be laid out, which leaves every expression unavailable
// and the program without code. Equal entries of one list get trees of
// their own.
uint32_t compile_regex_set(RegexSetProgram& program, RegexCompileCache* cache, std::span<RegexSetEntry const> entries);
