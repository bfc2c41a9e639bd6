#pragma once
// compile_syntax: reads a syntax definition through the definition cache
// and resolves it, with the contexts of the other files it refers to, into
// plain pattern lists (link_resolved_syntax.h hands them on).

#include <cstdint>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/compiler/resolved_syntax.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_compile_context.h"

// Only the header fields (name, symbol name, first-line regex, scope,
// extensions, hidden) are filled.
constexpr uint32_t compile_header_only = 1;

// The table is the compile's own (make_compile_string_table). Contexts are
// resolved in name order, so branch ids and the failure reported first are
// the same in every run. A missing include target or an unreadable file
// referred to is logged, not a failure.
parse_result<ResolvedSyntax> compile_syntax(SyntaxCompileContext* context, string_table* table, substring path,
                                            uint32_t flags);
