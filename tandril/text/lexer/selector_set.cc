/*
 * Matches many selectors against one scope in a single walk. add compiles a selector and enters
 * the paths of its leaves into index, a tree of atoms read from the innermost scope outward, so
 * that paths whose innermost scopes begin alike share nodes. walk_leaves follows a scope through
 * that tree, writes one result per leaf into the context and marks the selectors that may match as
 * candidates; only those are then evaluated. Leaf numbers run on through all selectors, each
 * selector's own starting at first_leaf.
 */
#include "tandril/text/lexer/selector_set.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <utility>

namespace {

substring text_of(ScopeName const* scope) { return scope ? scope->text() : substring(); }

void set_bit(std::vector<uint64_t>& bits, uint64_t i) { bits[i / 64] |= uint64_t(1) << (i % 64); }

// Calls visit(i) for each set bit in ascending order until it returns false.
template <class Visit>
void for_each_bit(std::vector<uint64_t> const& bits, Visit visit) {
    for (size_t word = 0; word < bits.size(); ++word)
        for (uint64_t rest = bits[word]; rest; rest &= rest - 1)
            if (!visit(word * 64 + static_cast<unsigned>(std::countr_zero(rest)))) return;
}

// Whether the selector can match with none of its leaves matching: it is
// scored as a tree, or a negated leaf leads out of its start.
bool may_match_unreached(CompiledSelector const& selector) {
    if (selector.tree) return true;
    // The walk marks a selector when one of its leaves matches. A negated leaf counts when it does
    // not match, so a selector that can begin with one would be missed.
    for (SelectorEdge const& e : selector.edges)
        if (e.from_state == selector_start_state && selector.leaves[e.leaf]->negated) return true;
    return false;
}

}  // namespace

// Node 0 is the root, where every path is entered.
SelectorSet::SelectorSet() : index(1) {}

SelectorSet::SelectorSet(std::vector<std::string> const& texts) : SelectorSet() {
    for (std::string const& text : texts) add(substring(text));
}

void SelectorSet::add(substring text) {
    uint64_t const selector_index = selectors.size();
    // The entry keeps the leaf count from before this selector, so leaf_count may grow only after
    // the loop below has numbered the leaves.
    selectors.push_back({compile_selector(text, &atoms), leaf_count});
    CompiledSelector const& compiled = selectors.back().selector;
    bool always = may_match_unreached(compiled);
    for (uint64_t leaf = 0; leaf < compiled.leaves.size(); ++leaf) {
        atom_range const path = compiled.leaves[leaf]->atoms;
        if (!index_leaf(path, {leaf_count + leaf, selector_index})) {
            unindexed.push_back({leaf_count + leaf, path});
            always = true;
        }
    }
    leaf_count += compiled.leaves.size();
    // One word per 64 selectors, rounded up: 64 need 1, 65 need 2. It has to grow before set_bit
    // writes the new bit.
    always_candidates.resize((selectors.size() + 63) / 64, 0);
    if (always) set_bit(always_candidates, selector_index);
}

uint32_t SelectorSet::child_of(uint32_t node, atom16 atom) const {
    index_node const& n = index[node];
    if (atom < n.base || atom - n.base >= n.children.size()) return no_node;
    return n.children[atom - n.base];
}

// The child for the atom, made when missing; no_node when the atom lies
// too far below the node's base for its table to reach.
uint32_t SelectorSet::make_child(uint32_t node, atom16 atom) {
    {
        index_node& n = index[node];
        if (n.children.empty()) {
            n.base = atom;
        } else if (atom < n.base) {
            if (n.base - atom > 255) return no_node;
            // Grows the table at its front: with base 100, atom 98 inserts 2 empty places and
            // becomes the base.
            n.children.insert(n.children.begin(), n.base - atom, no_node);
            n.base = atom;
        }
        if (atom - n.base >= n.children.size()) n.children.resize(atom - n.base + 1, no_node);
        if (n.children[atom - n.base] != no_node) return n.children[atom - n.base];
    }
    // emplace_back may move the nodes, so n ends with its block and index[node] is looked up
    // again.
    auto const added = static_cast<uint32_t>(index.size());
    index.emplace_back();
    index[node].children[atom - index[node].base] = added;
    return added;
}

// The path is entered from its innermost scope: that scope's atoms, then a
// link over the separator before it, then the scope before, and so on.
// Nodes a failed entry made stay, unused by any leaf.
bool SelectorSet::index_leaf(atom_range path, leaf_key key) {
    uint32_t node = 0;
    atom16 const* end = path.last;
    while (end != path.first) {
        atom16 const* start = end;
        while (start != path.first && start[-1] != scope_separator_atom && start[-1] != child_separator_atom) --start;
        for (atom16 const* a = start; a != end; ++a)
            if ((node = make_child(node, *a)) == no_node) return false;
        if (start == path.first) break;
        // "a.b > c" is entered as c, the child link, then a and b.
        uint32_t index_node::*link =
            start[-1] == scope_separator_atom ? &index_node::descendant_link : &index_node::child_link;
        if (index[node].*link == no_node) {
            auto const added = static_cast<uint32_t>(index.size());
            index.emplace_back();
            index[node].*link = added;
        }
        node = index[node].*link;
        end = start - 1;
    }
    // An empty path skips the loop and puts its key on the root.
    index[node].leaf_keys.push_back(key);
    return true;
}

template <class Result>
void SelectorSet::walk_leaves(atom_range scope, scope_match_context& context, leaf_results<Result>* results) const {
    results->reset(leaf_count);
    std::vector<Result>& values = results->values;
    // Starts with the selectors that need no reached leaf; the walk adds its bits to this copy.
    context.candidates = always_candidates;
    // Unindexed leaves' selectors are candidates already.
    for (auto const& [number, path] : unindexed) {
        uint64_t const score = score_scope_path(path, scope);
        if (!score) continue;
        // A uint8_t would cut a score of 256 to 0, which means no match, so 1 is stored instead.
        values[number] = std::is_same_v<Result, uint8_t> ? 1 : score;
        results->touched.push_back(number);
    }
    // A leaf keeps its first result, from the innermost scope it matches.
    auto set_leaves = [&](index_node const& n, uint64_t w) {
        for (leaf_key const& key : n.leaf_keys) {
            Result& r = values[key.number];
            if (r) continue;
            // w * 2 mirrors the doubling in score_scope_path; w is 0 for an empty path on the
            // root, which scores 1 there too.
            r = std::is_same_v<Result, uint8_t> ? 1 : w ? w * 2 : 1;
            results->touched.push_back(key.number);
            set_bit(context.candidates, key.selector);
        }
    };
    if (scope.empty()) {
        set_leaves(index[0], 0);
        return;
    }

    // Scopes from the innermost outward.
    std::vector<atom_range>& scopes = context.scopes;
    scopes.clear();
    for (atom16 const* end = scope.last;;) {
        atom16 const* start = end;
        while (start != scope.first && start[-1] != scope_separator_atom) --start;
        scopes.push_back({start, end});
        if (start == scope.first) break;
        end = start - 1;
    }

    context.fit(index.size());
    sparse_node_set& current = context.current;
    sparse_node_set& next = context.next;
    sparse_node_set& starts = context.starts;
    starts.clear();
    context.children.clear();
    starts.add(0, 0);
    // One step too high, as the loop lowers it before use: 3 scopes start at 9 and use 6, 3 and 0,
    // the shifts of score_scope_path.
    unsigned shift = 3 * std::min<unsigned>(static_cast<unsigned>(scopes.size()), 21);
    for (atom_range const& s : scopes) {
        sparse_node_set& children = context.children;
        sparse_node_set& found_children = context.found_children;
        current.clear();
        // starts holds the root and the descendant links met so far, which stay open for every
        // scope further out; children holds the child links of the scope just done, good for this
        // one alone. Working on a copy lets visit add to starts without a link being followed in
        // the scope that found it.
        for (auto const& [node, v] : starts.members()) current.add(node, v);
        for (auto const& [node, v] : children.members()) current.add(node, v);
        shift = shift >= 3 ? shift - 3 : 0;
        uint64_t const bonus = uint64_t(1) << shift;
        found_children.clear();
        uint64_t i = 0;
        auto visit = [&](uint32_t node, uint64_t w) {
            index_node const& n = index[node];
            if (n.descendant_link != no_node) starts.add(n.descendant_link, w);
            // The ">" counts as one atom more for this scope, unless 7 are counted already.
            if (n.child_link != no_node) found_children.add(n.child_link, i < 7 ? w + bonus : w);
            set_leaves(n, w);
        };
        // Nodes are visited before each step, so a leaf "string" is reached in "string.quoted"
        // after one atom. v is the weight from the inner scopes; this scope's i atoms are added
        // only at the visit. For the leaf "a.b" in the scope "a.b c" the second round has shift 0,
        // reaches b with i = 2 and gives 2 * 2 = 4.
        for (atom16 const* a = s.first; a != s.last && !current.empty() && *a != unknown_atom; ++a) {
            next.clear();
            for (auto const& [node, v] : current.members()) {
                if (uint32_t const c = child_of(node, *a); c != no_node) next.add(c, v);
                visit(node, v + (i << shift));
            }
            i = std::min<uint64_t>(i + 1, 7);
            std::swap(current, next);
        }
        // Visits the nodes left when the scope's atoms ran out or an unknown one stopped the loop.
        for (auto const& [node, v] : current.members()) visit(node, v + (i << shift));
        // Replaces the old child links, so none outlives one scope.
        std::swap(children, found_children);
    }
}

template <class Visit>
void SelectorSet::score_selectors(substring scope, scope_match_context& context, Visit visit) const {
    atom16 buffer[scope_atom_capacity];
    atom_range const a = parse_scope_atoms(scope, buffer, scope_atom_capacity, atoms);
    walk_leaves(a, context, &context.scores);
    for_each_bit(context.candidates, [&](size_t s) {
        CompiledSelector const& selector = selectors[s].selector;
        uint64_t const score = selector.tree ? score_selector_tree(selector.tree, a)
                                             : selector.evaluate(context.scores.values.data() + selectors[s].first_leaf);
        return visit(s, score);
    });
}

bool SelectorSet::matches(substring scope, scope_match_context* context) const {
    scope_match_context own;
    scope_match_context& c = context ? *context : own;
    atom16 buffer[scope_atom_capacity];
    atom_range const a = parse_scope_atoms(scope, buffer, scope_atom_capacity, atoms);
    // Only whether a leaf matched is needed here, so the walk fills reached instead of scores, and
    // the loop stops at the first selector that matches.
    walk_leaves(a, c, &c.reached);
    bool matched = false;
    for_each_bit(c.candidates, [&](size_t s) {
        entry const& e = selectors[s];
        matched = e.selector.tree ? score_selector_tree(e.selector.tree, a) != 0
                                  : e.selector.reaches_accept(c.reached.values.data() + e.first_leaf);
        return !matched;
    });
    return matched;
}

int SelectorSet::best_match(substring scope, scope_match_context* context, uint64_t* score) const {
    scope_match_context own;
    int best = -1;
    uint64_t best_score = 0;
    score_selectors(scope, context ? *context : own, [&](size_t s, uint64_t v) {
        // Selectors come in ascending order, so the strict comparison gives a tie to the lowest
        // index: scores 4, 6 and 6 return 1. A score of 0 never wins, which leaves -1.
        if (v > best_score) {
            best_score = v;
            best = static_cast<int>(s);
        }
        return true;
    });
    if (score) *score = best_score;
    return best;
}

void SelectorSet::all_matches(substring scope, std::vector<uint64_t>* out, scope_match_context* context) const {
    scope_match_context own;
    scope_match_context& c = context ? *context : own;
    std::vector<std::pair<uint64_t, uint64_t>>& found = c.found;
    found.clear();
    score_selectors(scope, c, [&](size_t s, uint64_t v) {
        if (v) found.push_back({v, s});
        return true;
    });
    // Ascending by score, then by index, so the best match comes last: scores 6, 0, 4 and 6 give
    // 2, 0, 3.
    std::sort(found.begin(), found.end());
    out->resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) (*out)[i] = found[i].second;
}

// A null scope is matched as the empty text.
int SelectorSet::best_match(ScopeName const* scope) const { return best_match(text_of(scope)); }

bool SelectorSet::matches(ScopeName const* scope) const { return matches(text_of(scope)); }
