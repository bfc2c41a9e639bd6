#pragma once
// LexerState: one level of the lexer's context stack. A lexer_context points
// at one of these. States are made and owned by the syntax that lexes with
// them and never change once made, so equal stacks can be compared by
// pointer and stored with tokens for as long as the syntax lives.

#include <cstdint>

#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/scope_name.h"

class CompiledSyntax;

struct lexer_context_node {
    // The syntax whose lexer made the state; lex_line runs that syntax.
    CompiledSyntax* syntax = nullptr;
    // The level below, null at the bottom of the stack.
    lexer_context_node const* parent = nullptr;
    // Scope path of text a pattern matches at this level.
    ScopeName const* scope = nullptr;
    // Scope path of text between matches at this level.
    ScopeName const* content_scope = nullptr;
    int32_t depth = 0;
    // Branch point whose alternative pushed this level, 0 for none.
    int32_t branch_id = 0;
    // Non-zero when an alternative other than a branch point's first pushed
    // this level or one below it.
    uint8_t retried = 0;
};

using LexerState = lexer_context_node;

// The scope of text between matches in a context; null for no context.
inline ScopeName const* context_scope(lexer_context context) {
    return context ? context->content_scope : nullptr;
}

// Whether a branch point's alternative pushed some level of the stack.
inline bool context_inside_branch(lexer_context context, int32_t branch_id) {
    for (; context; context = context->parent)
        if (context->branch_id == branch_id) return true;
    return false;
}
