#pragma once
// Converts a property-list grammar (".tmLanguage", ".hidden-tmLanguage")
// into the SyntaxDefinition the YAML reader makes: the top-level rules
// fill "main", each repository entry a context of its own, each begin/end
// rule an anonymous context entered by a push of its begin regex and left
// by a pop on its end regex, and includes become context references.
// Property lists carry no positions, so every location is unknown.

#include <string>

#include "core/resource_loader.h"
#include "core/string_table.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/read_ahead_plists.h"
#include "tandril/text/lexer/syntax_definition.h"
#include "tandril/text/lexer/tm_grammar.h"

// Reads the file, or converts its parse read ahead. `names` is a compile
// string table (compile_string_table.h): "main" and "$top_level_main" are
// ids 0 and 1.
parse_result<SyntaxDefinition> read_tmlanguage(resource_loader* resources, string_table* names, substring path,
                                               parsed_plist const* ahead = nullptr);

// The definition of a grammar already read.
parse_result<SyntaxDefinition> convert_tm_grammar(TmGrammar const& grammar, uint16_t file, string_table* names);

// Appends the rule's patterns to `target`, making the contexts it needs.
parse_result<bool> convert_tm_rule(TmRule const& rule, SyntaxDefinition* definition, ContextDefinition* target,
                                   string_table* names);

// "." and the name with "#", ":", "/" and "." escaped as ".h", ".c", ".s"
// and "..": never a name the system makes, never equal for two names.
std::string repository_context_name(std::string const& name);
