#pragma once
// Expanding the variables of a syntax definition in its regexes: the match
// and escape texts of every match entry (with_prototype entries at any
// depth included) and the first-line regex. Scopes, names and targets keep
// their braces.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/string_table.h"
#include "tandril/text/lexer/compiler/expand_regex_variables.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_definition.h"

variable_map collect_variables(SyntaxDefinition const& definition);

// The id of the expanded text (no_text for an empty one). Fails with
// "missing variable " and the last missing name (no location), or with
// "recursive variable reference" at the text's location.
parse_result<uint16_t> expand_pattern_text(LocatedString const& text, variable_map const& variables,
                                           string_table* table);

// Rewrites the entry in place; includes are left alone.
std::optional<parse_error> expand_pattern(PatternDefinition* pattern, variable_map const& variables,
                                          string_table* table);

// Every context of a definition, given in name order (in_name_order), its
// patterns then its extra patterns; the first failure ends the walk.
std::optional<parse_error> expand_definition_patterns(
    std::vector<std::pair<uint16_t, ContextDefinition*>> const& contexts, variable_map const& variables,
    string_table* table);
