#pragma once
// The lexer of compiled syntaxes: runs a context's patterns along a line,
// applies their actions to the context stack (push, pop, set, embed with its
// escape, branch and fail), and writes scoped tokens. One stateless
// instance serves every compiled syntax; all state lives in the syntax, the
// caller's scratch and branch state.

#include "tandril/text/lexer/syntax_lexer.h"

syntax_lexer* compiled_pattern_lexer();

// Bounds a line's empty matches at one position: more empty matches that
// enter contexts than this end the line with plain tokens.
constexpr int max_empty_entries = 32;
// More restarts at branch points inside one line end it with plain tokens.
constexpr int max_line_restarts = 1024;
// A state this deep takes no more pushes for matches that move on.
constexpr int32_t max_push_depth = 257;
