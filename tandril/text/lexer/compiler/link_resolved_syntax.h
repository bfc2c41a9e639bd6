#pragma once
// link_resolved_syntax: the contexts of a resolved syntax as LinkedContext
// records for pattern compilation, keeping the roots and the contexts the
// compiler made that something kept refers to. A record's patterns are
// linked when it is first built (link_patterns); the load checks them.

#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/string_table.h"
#include "tandril/text/lexer/compiler/resolved_syntax.h"
#include "tandril/text/lexer/linked_context.h"
#include "tandril/text/lexer/parse_error.h"

// Contexts made by the compiler that nothing refers to are dropped; "main"
// comes first, then the rest in byte order of their names. The records take
// the syntax's contexts and their id lists, leaving it none; the table is read only here. The
// records' texts are copies the linker keeps, and the records hold it, so
// nothing goes into `arena` here; on failure it is cleared.
parse_result<std::vector<LinkedContext*>> link_resolved_syntax(ResolvedSyntax* syntax, string_table const& table,
                                                               memory_arena* arena, std::string const& path);
