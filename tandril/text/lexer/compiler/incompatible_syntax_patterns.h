#pragma once
// The regexes of a .corvane-syntax file that the own regex engine cannot
// compile (they still run, through Oniguruma), for syntax authors. Each
// variable stands for a run of "_" so that its value is tested once, at
// its own place; pops that refer back to the pushing match's captures are
// skipped, and escapes and the first-line regex are not tested.

#include <string>
#include <utility>
#include <vector>

#include "core/substring.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/lexer/syntax_definition.h"

struct PatternIncompatibility {
    std::pair<int32_t, int32_t> regex_place;    // row and column less one, from 0
    std::pair<int32_t, int32_t> problem_place;  // inside the regex; 0, 0 when not known
    std::string message;
    friend bool operator==(PatternIncompatibility const&, PatternIncompatibility const&) = default;
};

// An empty list for any file but a .corvane-syntax one, unread.
parse_result<std::vector<PatternIncompatibility>> incompatible_syntax_patterns(SyntaxCompileContext* context,
                                                                               substring path);

// True for a pop whose regex has a back reference.
bool pops_with_back_reference(PatternDefinition const& pattern, string_table const& table);
