#pragma once
// Loading compiled syntaxes: a syntax reference made into a ready
// CompiledSyntax, read from its ".rcache" file when the file's dependency
// block shows it current, else compiled from source and cached; and the
// file an embed names loaded into an already loaded syntax the first time
// the lexer enters it. Each load runs in a compile context of its own,
// which ends up listing every file and scope the result depends on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/compiler/resolved_syntax.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/uregex/engine/interface/compile_regex.h"

constexpr uint64_t compiled_syntax_cache_key = 0xFDB4AACD0EE13328ull;
// The second key: a body holds the own engine's programs; the low byte
// counts changes of the body's form.
constexpr uint64_t compiled_syntax_cache_version = regex_dialect_version << 8 | 1;

parse_result<std::unique_ptr<CompiledSyntax>> load_compiled_syntax(SyntaxCompileContext* context, substring reference);

// Loads the file the embed names into the syntax and binds the pattern. On
// failure the pattern is bound to the file's "__missing_context__"
// placeholder, made when needed, and the failure is returned.
std::optional<parse_error> load_syntax_reference(SyntaxCompileContext* context, CompiledSyntax* syntax,
                                                 CompiledPattern* pattern);

// The loading step of load_syntax_reference: `file` comes back resolved. A
// file already in the syntax is not read again.
std::optional<parse_error> load_syntax_into(SyntaxCompileContext* context, CompiledSyntax* syntax,
                                            CompiledPattern* pattern, std::string* file, std::string const& name);

// Names the syntax's branch points after the resolved syntax's, under the
// prefix, with ids offset as compile_syntax_patterns offset them.
void register_branch_point_names(CompiledSyntax* syntax, ResolvedSyntax const& resolved, std::string const& prefix,
                                 string_table const& table, uint32_t id_offset);
