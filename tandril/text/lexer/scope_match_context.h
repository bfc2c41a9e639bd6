#pragma once
// scope_match_context: the scratch of one SelectorSet match. A caller that
// matches many scopes keeps one and passes it to every call, so that
// matching allocates nothing once the buffers have grown; threads matching
// one set at once need one each. A call given none makes its own.

#include <cstdint>
#include <utility>
#include <vector>

#include "tandril/text/lexer/scope_atoms.h"
#include "tandril/text/lexer/sparse_node_set.h"

// One result per leaf of a set, 0 between matches: the leaves a match set
// are listed so that the next one clears only those.
template <class Result>
struct leaf_results {
    // Sized for a set of this many leaves, all 0.
    void reset(std::size_t leaves) {
        for (uint64_t leaf : touched) values[leaf] = 0;
        touched.clear();
        if (values.size() < leaves) values.resize(leaves, 0);
    }

    std::vector<Result> values;
    std::vector<uint64_t> touched;
};

class scope_match_context {
private:
    friend class SelectorSet;

    // Sizes the work sets for an index of this many nodes, when it has grown.
    void fit(std::size_t nodes) {
        if (nodes <= capacity) return;
        for (sparse_node_set* set : {&current, &next, &starts, &children, &found_children}) set->resize(nodes);
        capacity = nodes;
    }

    // One result per leaf of the set: a score, or whether it matched.
    leaf_results<uint64_t> scores;
    leaf_results<uint8_t> reached;
    // One bit per selector of the set that may match, as always_candidates.
    std::vector<uint64_t> candidates;
    sparse_node_set current, next, starts, children, found_children;
    std::size_t capacity = 0;
    // The scope's scopes from the innermost outward.
    std::vector<atom_range> scopes;
    // (score, selector index) of the matches all_matches sorts.
    std::vector<std::pair<uint64_t, uint64_t>> found;
};
