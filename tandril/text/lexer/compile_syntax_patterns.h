#pragma once
// compile_syntax_patterns: appends a file's linked contexts to a compiled
// syntax, with their patterns, scopes and regex programs. The first file
// added also makes the syntax's root state in its first context.

#include <string>
#include <vector>

#include "core/result.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/linked_context.h"

// A regex that neither engine takes fails it with "Error in regex: " and
// the message; nothing more is compiled then.
result<bool> compile_syntax_patterns(CompiledSyntax* syntax, std::vector<LinkedContext*> const& contexts,
                                     std::string const& syntax_path, std::string const& base_scope);

// Whether the contexts of the syntax file at `path` anchor \G at their
// entry: those of property-list grammars do.
bool anchors_at_entry(substring path);

// The regex list of a context's patterns as the engines get it.
regex_list_entry pattern_regex_entry(char const* match, PatternAction action, size_t capture_count);
