#pragma once
// Contexts of other syntax files named by a reference ("scope:" and a
// scope, or a syntax file path, with an optional "#" and context name):
// the file is read once per compile, its contexts join the compile under
// the reference's syntax part and "#", and its variables are its own. A
// file that cannot be read is logged and stands as an empty plain-text
// syntax, so a broken reference never fails the compile.

#include <cstdint>
#include <vector>

#include "core/substring.h"
#include "tandril/text/lexer/compiler/compile_state.h"
#include "tandril/text/lexer/parse_error.h"

// read_syntax_definition, then, when the definition was parsed rather than
// taken from its cache (which suggests the files it refers to are cached
// too) and `read_ahead` is set, the grammars it refers to read ahead.
parse_result<SyntaxDefinition> read_definition_to_resolve(SyntaxCompileContext* context, substring reference,
                                                          string_table* table, bool read_ahead);

// The full name of the referenced context. Fails only when the loaded
// file's variables do not expand.
parse_result<uint16_t> load_referenced_syntax(compile_state* state, uint16_t reference);

// The name itself when it does not refer to another file, else
// load_referenced_syntax's answer; each name is worked out once a compile.
parse_result<uint16_t> referenced_context_name(compile_state* state, uint16_t name);

// "$top_level_main" and references to other files stay as they are; any
// other name gets the prefix.
uint16_t prefix_context_name(substring prefix, uint16_t name, string_table* table);
void prefix_pattern_names(substring prefix, std::vector<PatternDefinition>* patterns, string_table* table);

// The stand-in for a file that cannot be read.
SyntaxDefinition plain_text_fallback_definition(string_table* table);
