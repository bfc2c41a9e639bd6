#pragma once
// The ".cache" file of a syntax: its parsed definition behind the
// dependency block (syntax_dependencies.h), so that an unchanged syntax file
// is never parsed again. It lies beside the compiled ".rcache" file.
//
// The body, little-endian, strings as a u32 byte count and the bytes,
// located strings as the text, i16 row and i16 column, lists as a u32
// count and the items: name, symbol name, first line match, scope, file
// extensions, hidden file extensions, extends, hidden, the contexts (name
// and context) and the variables (name and located value). A context holds
// its file, location, meta scope, meta content scope, extra patterns, meta
// prototype, patterns, clear scopes, version, meta include prototype, meta
// mode and generated; a pattern its u32 kind and source, then for an
// include the target and apply prototype, for a match the regex, scope,
// captures, action (one byte), targets, with prototype patterns, embed
// scope, escape, escape captures, branch point and pop.

#include <cstdint>

#include "core/binary_stream.h"
#include "core/string_table.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/lexer/syntax_definition.h"

// The first key of a definition cache file; the second is 0.
constexpr uint64_t syntax_definition_cache_key = 0xBF36F44DB2C89BD0ull;

// The definition of a syntax reference (path, bare file name or
// "scope:"), from a current ".cache" file or else parsed by the reader its
// extension calls for (".corvane-syntax" YAML, anything else a property-list
// grammar) and cached. A missing symbol name becomes the file's base name.
parse_result<SyntaxDefinition> read_syntax_definition(SyntaxCompileContext* context, substring reference,
                                                      string_table* table);

void write_syntax_definition(binary_output_stream& out, SyntaxDefinition const& definition,
                             string_table const& table);

// A pattern list in the body's form: its u32 count, then each pattern.
void write_pattern_definitions(binary_output_stream& out, std::vector<PatternDefinition> const& patterns,
                               string_table const& table);

// False for a body that is short, too long, not well formed or describes a
// definition that breaks its invariants (check_syntax_definition); the
// definition is then unusable. Texts are interned in `table`.
bool read_syntax_definition_body(binary_input_stream& in, SyntaxDefinition* definition, string_table* table);
