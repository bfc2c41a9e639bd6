#pragma once
// compile_syntax_patterns: appends a file's linked contexts to a compiled
// syntax, with their scopes, and checks their regexes, read from the
// patterns' outlines where they are not linked yet; each context's patterns
// are built when first entered (build_compiled_context). The first file
// added also makes the syntax's root state in its first context.

#include <string>
#include <vector>

#include "core/result.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/linked_context.h"

// The syntax takes the records and the blocks of the arena holding their
// texts, leaving both empty. A regex that neither engine takes fails it with
// "Error in regex: " and the message; nothing more is compiled then.
result<bool> compile_syntax_patterns(CompiledSyntax* syntax, std::vector<LinkedContext*>* contexts, memory_arena* arena,
                                     std::string const& syntax_path, std::string const& base_scope);

// Whether the contexts of the syntax file at `path` anchor \G at their
// entry: those of property-list grammars do.
bool anchors_at_entry(substring path);
