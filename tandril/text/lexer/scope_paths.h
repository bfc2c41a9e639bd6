#pragma once
// Building scope paths out of other paths and scope texts. A path is scope
// names separated by single blanks, with one blank after the last; the
// empty path has no text. Results are interned in the given table, so they
// compare by pointer.

#include <string>
#include <utility>

#include "tandril/text/lexer/scope_name.h"

// The path followed by the scope text and a blank; the path itself (the
// empty path for null) when the text is null or empty.
ScopeName const* join_scope_path(ScopeName const* path, ScopeNameTable& table, char const* scope_text,
                                 std::string& scratch);

// The path of the scope text alone; null when the text is null or empty.
ScopeName const* scope_path_or_null(ScopeNameTable& table, char const* scope_text, std::string& scratch);

// The text of a directly followed by that of b; one alone when the other is
// null, the empty path when both are.
ScopeName const* concat_scope_paths(ScopeName const* a, ScopeNameTable& table, ScopeName const* b,
                                    std::string& scratch);

// The path without its last `count` scopes; -1, or more scopes than the
// path has, gives the empty path.
ScopeName const* drop_last_scopes(ScopeName const* path, ScopeNameTable& table, int count);

// The path without the `count` scopes that follow its first `keep` (-1: all
// that follow). A path of fewer than `keep` scopes comes back unchanged.
// With `keep` 0 the result is what follows the count-th blank, empty when
// there is none.
ScopeName const* remove_scopes(ScopeName const* path, ScopeNameTable& table, int keep, int count,
                               std::string& scratch);

// The number of scopes of a path (its blanks); 0 for null.
int count_path_scopes(ScopeName const* path);

// Entering a context below a pattern whose first `kept` scopes come from the
// state: the context's meta scope goes after them and its clear count eats
// into them. Returns the new pattern scope and clear count (-1: all).
std::pair<ScopeName const*, int> enter_scope(ScopeNameTable& table, ScopeName const* pattern_scope, int kept,
                                             int clear, ScopeName const* meta_scope, std::string& scratch);
