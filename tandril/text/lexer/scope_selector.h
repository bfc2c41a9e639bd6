#pragma once
// Scope selectors: small expressions over scope paths such as
// "source string - comment" or "meta.tag > string, comment". A selector's
// score against a scope path is 0 when it does not match; a larger score is
// a more specific match.
//
// The language: a path ("source.demo meta.block", where ">" between two
// scopes asks for a direct child), "(" ")", and the operators "-" (minus,
// binding tightest; it is an operator only at the start of a token, so
// "a-b" is one atom), "&" or "&&", "|" or "||", and "," (or, binding
// loosest). An operator with nothing after it means "any".

#include <cstdint>

#include "core/memory_arena.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/scope_atoms.h"

enum SelectorKind : uint32_t {
    kind_path,
    kind_and,
    kind_or,
    kind_minus,  // left and not right
    kind_any,
    kind_none,
};

// A node of a parsed selector, in the arena it was parsed into.
struct ScopeSelector {
    SelectorKind kind = kind_none;
    // kind_and, kind_or, kind_minus.
    ScopeSelector const* left = nullptr;
    ScopeSelector const* right = nullptr;
    // kind_path: the atoms, separated as intern_selector_atoms gives them.
    atom_range atoms;
    // Levels of the tree below and at this node.
    uint32_t depth = 1;
};

// Deeper trees, and deeper nesting of brackets and prefix minus, are
// faulty ("Selector nested too deeply"), so that nothing that parses,
// compiles or scores a selector recurses without bound.
constexpr uint32_t max_selector_depth = 1024;

// Parses the text up to its end or first NUL; never null. A text that does
// not parse gives a kind_none node (which matches nothing) and, when
// `error` is given, the message ("Expected close bracket", "Invalid token",
// "Selector nested too deeply");
// otherwise *error is set to null. Text after a complete expression, as in
// "a)" or "a (b)", is ignored.
ScopeSelector const* parse_selector(substring text, memory_arena* arena, string_table* atoms,
                                    char const** error = nullptr);

// The score of one selector path against a scope path. An empty selector
// path scores 1; an empty scope 0 for any other.
uint64_t score_scope_path(atom_range selector, atom_range scope);

uint64_t score_selector_tree(ScopeSelector const* selector, atom_range scope);

// The scope text broken into atoms with the table the selector was parsed
// with, then scored.
uint64_t score_parsed_selector(ScopeSelector const* selector, substring scope, string_table const& atoms);

// One-shot: parses the selector (up to its first NUL) with a fresh table and
// scores the scope text; 0 for a selector that does not parse.
uint64_t score_selector(substring selector, substring scope);
