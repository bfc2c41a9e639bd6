/*
 * Copies a stack level field by field, because the map of owned children rules out a default copy.
 */
#include "tandril/text/lexer/lexer_state.h"

#include "tandril/text/lexer/escape_set.h"

lexer_context_node::lexer_context_node(lexer_context_node const& other)
    : syntax(other.syntax),
      context(other.context),
      parent(other.parent),
      scope(other.scope),
      content_scope(other.content_scope),
      depth(other.depth),
      branch_id(other.branch_id),
      branch_entry(other.branch_entry),
      retried(other.retried),
      escapes(other.escapes),
      entered_at_line_end(other.entered_at_line_end) {}

lexer_context_node& lexer_context_node::operator=(lexer_context_node const& other) {
    // Without this, assigning a node to itself would destroy its own children below.
    if (this == &other) return *this;
    syntax = other.syntax;
    context = other.context;
    parent = other.parent;
    scope = other.scope;
    content_scope = other.content_scope;
    depth = other.depth;
    branch_id = other.branch_id;
    branch_entry = other.branch_entry;
    retried = other.retried;
    escapes = other.escapes;
    entered_at_line_end = other.entered_at_line_end;
    // Destroys the whole subtree pushed from the old value, so no stored context may still point
    // into it.
    children.clear();
    // The cached scope was built from the old fields.
    scope_cache_key = INT64_MIN;
    scope_cache = nullptr;
    return *this;
}

lexer_context_node::~lexer_context_node() = default;
