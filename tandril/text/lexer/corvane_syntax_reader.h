#pragma once
// Reads a ".corvane-syntax" file (YAML) into a SyntaxDefinition: its header,
// its base syntaxes merged in (base_syntax_chain.h,
// syntax_context_preparation.h), its variables and its contexts. The first
// refusal ends the read and nothing of the definition is returned.

#include "core/string_table.h"
#include "core/value.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/lexer/syntax_definition.h"

// Reads the file through the context (which records it) and builds it.
parse_result<SyntaxDefinition> read_corvane_syntax(SyntaxCompileContext* context, string_table* table,
                                                   substring path);

// `path` is the file's resource path: the file of its errors, the folder of
// bare base names and the source of its entries. Every text is interned in
// `table`, which must outlive the definition.
parse_result<SyntaxDefinition> build_syntax_definition(SyntaxCompileContext* context, string_table* table,
                                                       substring text, substring path);

// The YAML of a syntax file; its top-level value must be a map.
parse_result<value> parse_corvane_syntax_text(substring text, substring path);
