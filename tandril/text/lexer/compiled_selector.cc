#include "tandril/text/lexer/compiled_selector.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// A node as the compiler visits it: negation pushed down by De Morgan.
struct selector_reference {
    ScopeSelector const* node;
    bool negated;
    bool keep_score;
};

bool is_leaf(ScopeSelector const* node) {
    return node->kind == kind_path || node->kind == kind_any || node->kind == kind_none;
}

// Not negated, "and" and "minus" need both sides in turn (a series) and
// "or" either side (a parallel); negated, the other way round.
bool is_series(selector_reference const& r) {
    bool const conjunctive = r.node->kind == kind_and || r.node->kind == kind_minus;
    return conjunctive != r.negated;
}

selector_reference left_of(selector_reference const& r) {
    return {r.node->left, r.negated, r.keep_score && !r.negated};
}

selector_reference right_of(selector_reference const& r) {
    bool const negated = r.negated != (r.node->kind == kind_minus);
    return {r.node->right, negated, r.keep_score && !negated};
}

// Intermediate states a reference's edges need.
unsigned series_count(selector_reference const& r) {
    if (is_leaf(r.node)) return 0;
    return (is_series(r) ? 1 : 0) + series_count(left_of(r)) + series_count(right_of(r));
}

class selector_compiler {
public:
    explicit selector_compiler(CompiledSelector* out) : out(out) {}

    // States are numbered in order of the series' middles, left subtree
    // first, so every edge ascends.
    void emit(selector_reference const& r, uint8_t from, uint8_t to) {
        if (is_leaf(r.node)) return leaf(r, from, to);
        if (!is_series(r)) {
            emit(left_of(r), from, to);
            emit(right_of(r), from, to);
            return;
        }
        auto const mid = static_cast<uint8_t>(next_state + series_count(left_of(r)));
        emit(left_of(r), from, mid);
        next_state = mid + 1;
        emit(right_of(r), mid, to);
    }

private:
    void leaf(selector_reference const& r, uint8_t from, uint8_t to) {
        auto* leaf = new (out->arena.alloc(alignof(SelectorLeaf), sizeof(SelectorLeaf))) SelectorLeaf;
        leaf->negated = r.node->kind == kind_none ? !r.negated : r.negated;
        leaf->keep_score = r.keep_score;
        if (r.node->kind == kind_path) leaf->atoms = r.node->atoms;
        out->edges.push_back({out->leaves.size(), from, to});
        out->leaves.push_back(leaf);
    }

    CompiledSelector* out;
    unsigned next_state = 1;
};

}  // namespace

CompiledSelector compile_selector(substring text, string_table* atoms, char const** error) {
    CompiledSelector out;
    out.atoms = atoms;
    // The tree goes into the selector's own arena, since a selector too big
    // for the states keeps it.
    ScopeSelector const* tree = parse_selector(text, &out.arena, atoms, error);
    selector_reference const root{tree, false, true};
    if (series_count(root) > selector_accept_state - 1) {
        out.tree = tree;
        return out;
    }
    selector_compiler(&out).emit(root, selector_start_state, selector_accept_state);
    std::stable_sort(out.edges.begin(), out.edges.end(),
                     [](SelectorEdge const& a, SelectorEdge const& b) { return a.from_state < b.from_state; });
    return out;
}

uint64_t CompiledSelector::match(atom16 const* first, atom16 const* last) const {
    atom_range const scope{first, last};
    if (tree) return score_selector_tree(tree, scope);
    uint64_t small[64] = {};
    std::unique_ptr<uint64_t[]> large;
    uint64_t* values = small;
    if (leaves.size() > std::size(small)) values = (large = std::make_unique<uint64_t[]>(leaves.size())).get();
    for (size_t i = 0; i < leaves.size(); ++i) values[i] = score_scope_path(leaves[i]->atoms, scope);
    return evaluate(values);
}

uint64_t CompiledSelector::evaluate(uint64_t const* leaf_scores) const {
    if (edges.empty()) return 0;
    // Every state but the accept one has edges out of it, so the states in
    // use are those up to the last edge's from-state, and the accept one;
    // only they are cleared, since a set evaluates many selectors a match.
    uint64_t state[selector_accept_state + 1];
    std::fill(state, state + edges.back().from_state + 1, 0);
    state[selector_accept_state] = 0;
    state[selector_start_state] = 1;
    for (SelectorEdge const& e : edges) {
        // A negated leaf counts where its path does not match; one whose
        // score does not count gives only yes or no.
        SelectorLeaf const* leaf = leaves[e.leaf];
        uint64_t v = leaf_scores[e.leaf];
        if (leaf->negated) v = v ? 0 : 1;
        if (!leaf->keep_score && v) v = 1;
        if (v && state[e.from_state]) state[e.to_state] = std::max({state[e.to_state], v, state[e.from_state]});
    }
    return state[selector_accept_state];
}

bool CompiledSelector::reaches_accept(uint8_t const* leaf_matched) const {
    uint64_t reached = uint64_t(1) << selector_start_state;
    for (SelectorEdge const& e : edges) {
        bool const hit = leaf_matched[e.leaf] != leaves[e.leaf]->negated;
        if (hit && (reached >> e.from_state & 1)) reached |= uint64_t(1) << e.to_state;
    }
    return reached >> selector_accept_state & 1;
}

bool CompiledSelector::match(ScopeName const* scope) const {
    if (!atoms) return match(nullptr, nullptr) != 0;
    atom16 buffer[scope_atom_capacity];
    atom_range const found =
        parse_scope_atoms(scope ? scope->text() : substring(), buffer, scope_atom_capacity, *atoms);
    return match(found.first, found.last) != 0;
}
