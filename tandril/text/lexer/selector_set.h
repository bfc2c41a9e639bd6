#pragma once
// SelectorSet: many scope selectors asked about one scope at a time: does
// any match, which matches best, which match at all. Each selector is
// compiled against the set's own atom table; its index is the number added
// before it, and one that does not parse keeps its index and never matches.
//
// The leaves (paths) of all selectors share one index, a trie over atoms
// read from the innermost scope outward, so that one walk over a scope's
// atoms scores every leaf at once; each selector's state graph then turns
// its leaves' scores into its own. Scores are those of each selector alone.
// Only selectors that can score are evaluated: one that must match a plain
// path before anything else counts only when one of its leaves was reached.
//
// Scan code asks about a ScopeName through the virtual forms; callers that
// classify many runs cache the answers per scope id.

#include <cstdint>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/lexer/scope_match_context.h"
#include "tandril/text/lexer/scope_name.h"

class SelectorSet {
public:
    SelectorSet();
    // Adds the texts in order.
    explicit SelectorSet(std::vector<std::string> const& texts);
    SelectorSet(SelectorSet const&) = delete;
    SelectorSet& operator=(SelectorSet const&) = delete;
    virtual ~SelectorSet() = default;

    // Parses up to the first NUL; errors are not reported.
    void add(substring text);
    unsigned long size() const { return selectors.size(); }

    // Each takes the caller's scratch, or makes its own when given none.

    // Whether some selector scores non-zero against the scope text; a walk
    // that only asks yes or no of each leaf.
    bool matches(substring scope, scope_match_context* context = nullptr) const;
    // The index of the best-scoring selector, the earliest on ties; -1 when
    // none scores. The score (0 for none) goes to *score when given.
    int best_match(substring scope, scope_match_context* context = nullptr, uint64_t* score = nullptr) const;
    // The indexes of every matching selector by ascending score, equal
    // scores by ascending index.
    void all_matches(substring scope, std::vector<uint64_t>* out, scope_match_context* context = nullptr) const;

    virtual int best_match(ScopeName const* scope) const;
    virtual bool matches(ScopeName const* scope) const;

private:
    static constexpr uint32_t no_node = 0xFFFFFFFF;

    // A leaf's set-wide number and the selector it belongs to.
    struct leaf_key {
        uint64_t number;
        uint64_t selector;
    };
    struct index_node {
        // By atom id - base; no_node where there is no child.
        std::vector<uint32_t> children;
        // The leaves ending here.
        std::vector<leaf_key> leaf_keys;
        // Where to go on in any scope further out, or in the next one only.
        uint32_t descendant_link = no_node;
        uint32_t child_link = no_node;
        uint32_t base = 0;
    };
    struct entry {
        CompiledSelector selector;
        // Set-wide number of its first leaf.
        uint64_t first_leaf;
    };

    // False when the path cannot be entered.
    bool index_leaf(atom_range atoms, leaf_key key);
    uint32_t child_of(uint32_t node, atom16 atom) const;
    uint32_t make_child(uint32_t node, atom16 atom);
    // The result of every leaf of the set against the scope's atoms, into
    // the context's scores (the score) or reached (whether it matched),
    // and the selectors that may match into its candidates. Leaves not
    // reached are left 0.
    template <class Result>
    void walk_leaves(atom_range scope, scope_match_context& context, leaf_results<Result>* results) const;
    // Calls visit(index, score) for each candidate selector in order until
    // it returns false; the others score 0.
    template <class Visit>
    void score_selectors(substring scope, scope_match_context& context, Visit visit) const;

    string_table atoms;
    std::vector<entry> selectors;
    // Set-wide numbers and paths of the leaves the index cannot hold (an
    // atom too far below a node's base), scored one by one.
    std::vector<std::pair<uint64_t, atom_range>> unindexed;
    // Bit i of word i / 64 for each selector that may match with none of
    // its leaves reached: a negated first step, a tree, a leaf unindexed.
    std::vector<uint64_t> always_candidates;
    uint64_t leaf_count = 0;
    // Node 0 is the root.
    std::vector<index_node> index;
};
