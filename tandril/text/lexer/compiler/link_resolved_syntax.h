#pragma once
// link_resolved_syntax: the contexts of a resolved syntax as LinkedContext
// records for pattern compilation, keeping the roots and the contexts the
// compiler made that something kept refers to.

#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/string_table.h"
#include "tandril/text/lexer/compiler/resolved_syntax.h"
#include "tandril/text/lexer/linked_context.h"
#include "tandril/text/lexer/parse_error.h"

// Contexts made by the compiler that nothing refers to are dropped; "main"
// comes first, then the rest in byte order of their names. The texts go
// into `arena`; on failure nothing is left in it.
parse_result<std::vector<LinkedContext*>> link_resolved_syntax(ResolvedSyntax const& syntax, string_table const& table,
                                                               memory_arena* arena, std::string const& path);
