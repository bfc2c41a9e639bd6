#pragma once
// LexerState: one level of the lexer's context stack. A lexer_context points
// at one of these. States are made and owned by the syntax that lexes with
// them and never change once made: a push from a state with the same key
// returns the same child, so equal stacks are equal pointers, and states
// can be stored with tokens for as long as the syntax lives.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/ref_counted.h"
#include "tandril/text/lexer/escape_set.h"
#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/scope_name.h"

class CompiledSyntax;
struct CompiledContext;

// What a child is pushed with: the embed's escape text (0xffffffff for no
// embed) and the context's index, the level's branch point id (bit 31 set
// on the first level a branch pushes), and whether the match entering a
// context that anchors \G at its entry ended the line.
struct lexer_push_key {
    uint64_t escape_and_context = 0;
    int32_t branch = 0;
    uint8_t entered_at_line_end = 0;
    friend bool operator==(lexer_push_key const&, lexer_push_key const&) = default;
};

struct lexer_push_key_hash {
    size_t operator()(lexer_push_key const& key) const {
        return key.escape_and_context * 0x9e3779b97f4a7c15ull ^ static_cast<uint32_t>(key.branch) ^
               (static_cast<size_t>(key.entered_at_line_end) << 40);
    }
};

struct lexer_context_node {
    lexer_context_node() = default;
    // Copies describe the same level; children stay with the original.
    lexer_context_node(lexer_context_node const& other);
    lexer_context_node& operator=(lexer_context_node const& other);
    ~lexer_context_node();

    // The syntax whose lexer made the state; lex_line runs that syntax.
    CompiledSyntax* syntax = nullptr;
    // The compiled context of the level; null for rules of their own.
    CompiledContext const* context = nullptr;
    // The level below, null at the bottom of the stack.
    lexer_context_node const* parent = nullptr;
    // Scope path of text a pattern matches at this level.
    ScopeName const* scope = nullptr;
    // Scope path of text between matches at this level.
    ScopeName const* content_scope = nullptr;
    int32_t depth = 0;
    // Branch point whose alternative pushed this level, 0 for none.
    int32_t branch_id = 0;
    // Non-zero on the first level a branch match pushed.
    uint8_t branch_entry = 0;
    // Non-zero when an alternative other than a branch point's first pushed
    // this level or one below it.
    uint8_t retried = 0;
    // The escapes active at this level, null outside embeds.
    SP<EscapeSet> escapes;
    // Non-zero when the context anchors \G at its entry and the match that
    // entered it ended the line: \G then holds at the next line's start.
    uint8_t entered_at_line_end = 0;

    // Made and kept by the lexer.
    mutable std::unordered_map<lexer_push_key, std::unique_ptr<lexer_context_node>, lexer_push_key_hash> children;
    // The last segment scope built on this level, and what it was built for.
    mutable int64_t scope_cache_key = INT64_MIN;
    mutable ScopeName const* scope_cache = nullptr;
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
