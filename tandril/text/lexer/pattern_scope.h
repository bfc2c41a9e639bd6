#pragma once
// The scope a pattern stores and the clear count it applies: what the
// context it belongs to and the contexts it enters add to the match, by the
// rules of the file's version. The lexer drops `clear` innermost scopes of
// the matching state's scope and appends `scope`.

#include <string>
#include <vector>

#include "tandril/text/lexer/compiled_context.h"

struct pattern_scope {
    ScopeName const* scope = nullptr;
    int32_t clear = 0;  // clear_all_scopes: all
};

// `targets` are the contexts entered (none for an unbound embed: `bound`
// false). The scope text is the pattern's own, "" for none.
pattern_scope make_pattern_scope(ScopeNameTable& table, CompiledContext const& context, PatternAction action,
                                 std::vector<CompiledContext const*> const& targets, bool bound,
                                 char const* scope_text, std::string& scratch);

// The paths of a pattern's groups under its scope, from their texts ("" for
// a group without one: null).
std::vector<ScopeName const*> capture_scope_paths(ScopeNameTable& table, ScopeName const* scope,
                                                  std::vector<std::string> const& texts, std::string& scratch);
