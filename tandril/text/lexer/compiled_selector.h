#pragma once
// CompiledSelector: a scope selector compiled into a graph of at most 64
// states whose edges are the selector's paths (leaves), so that it is
// scored without recursion: one pass over the leaves, one over the edges
// sorted by their from-state. Scores equal score_selector_tree's.
//
// Scan code asks yes-or-no questions of a ScopeName through the virtual
// match; a class with another rule for those questions may override it.

#include <cstdint>
#include <vector>

#include "core/memory_arena.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/scope_atoms.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/lexer/scope_selector.h"

struct SelectorLeaf {
    uint8_t negated;
    uint8_t keep_score;
    atom_range atoms;
};

struct SelectorEdge {
    uint64_t leaf;  // index into the leaves
    uint8_t from_state;
    uint8_t to_state;
};

inline constexpr uint8_t selector_start_state = 0;
inline constexpr uint8_t selector_accept_state = 63;

class CompiledSelector {
public:
    // Matches nothing.
    CompiledSelector() = default;
    CompiledSelector(CompiledSelector&&) = default;
    CompiledSelector& operator=(CompiledSelector&&) = default;
    virtual ~CompiledSelector() = default;

    // The score against a scope's atoms, from the table it was compiled with.
    uint64_t match(atom16 const* first, atom16 const* last) const;
    // Whether it matches the scope name, broken into atoms with that table.
    virtual bool match(ScopeName const* scope) const;
    // The score from each leaf's own score against a scope, in leaf order
    // (not for a selector scored as a tree).
    uint64_t evaluate(uint64_t const* leaf_scores) const;
    // Whether it matches, from whether each leaf's path matches, in leaf
    // order (not for a selector scored as a tree).
    bool reaches_accept(uint8_t const* leaf_matched) const;

    // Not owned; null for the empty selector.
    string_table const* atoms = nullptr;
    // Sorted by from_state.
    std::vector<SelectorEdge> edges;
    // In the order their edges were made.
    std::vector<SelectorLeaf const*> leaves;
    // A selector of more series than the states can hold is scored as a tree.
    ScopeSelector const* tree = nullptr;
    // Leaves, and the tree when scored as one.
    memory_arena arena{4096};
};

// A text that does not parse compiles to the none selector (and gives the
// message as parse_selector does). New atoms are added to the table, which
// must outlive the result.
CompiledSelector compile_selector(substring text, string_table* atoms, char const** error = nullptr);
