#pragma once
// Flattening one pattern list onto a resolved context's patterns: includes are
// replaced by the patterns of the context they name (with its prototype
// when asked), match entries are converted with their targets checked,
// references to other files loaded and branch points numbered, and a
// with_prototype list gives the pushed context a copy of its own.

#include <optional>
#include <vector>

#include "tandril/text/lexer/compiler/compile_state.h"
#include "tandril/text/lexer/compiler/resolved_syntax.h"
#include "tandril/text/lexer/parse_error.h"

// Includes nest at most this deep.
constexpr int max_include_depth = 256;
// Pattern entries one compile may visit while flattening.
constexpr unsigned long max_visited_pattern_entries = 1ul << 21;

std::optional<parse_error> resolve_patterns(compile_state* state, std::vector<PatternDefinition> const& patterns,
                                            std::vector<ResolvedPattern>* out, int depth);

// resolve_patterns of a context's own patterns. A context flattens to the
// same patterns wherever it is met, unless something it reaches was missing
// or copied (compile_state::unsettled), so that flattening is kept and its
// next includer copies it; only when the copy would cross the nesting or
// visiting bound is the walk done again, to fail where it always did.
std::optional<parse_error> resolve_context_patterns(compile_state* state, ContextDefinition const& context,
                                                    std::vector<ResolvedPattern>* out, int depth);

// The context's kept flattening, counted as visited at `depth`, when copying
// it stays within the bounds; else null.
flattened_patterns const* reusable_flattening(compile_state* state, ContextDefinition const& context, int depth);
