/*
 * Counts the rows a tree of nodes shows and translates between row numbers and nodes. row_count
 * fills a cache in the expanded nodes it walks, child_row_starts builds on those counts a list of
 * where each child begins, and find_row and child_at_row bisect that list. A filled cache is
 * believed without looking below it, so whoever changes children or expansion must call
 * adjust_row_counts or invalidate_row_counts. Walks use an explicit stack in place of recursion,
 * and check_row_counts recounts everything to compare.
 */
#include "ui/rows/tree_node_data_source.h"

#include <algorithm>
#include <vector>

void tree_node_data_source::expand() {
    // Set before the hook, so on_expand already sees the node as expanded.
    expanded = true;
    on_expand();
}

void tree_node_data_source::collapse() {
    expanded = false;
    on_collapse();
}

int row_count(tree_node_data_source* node) {
    if (!node) return 1;
    int count = node->has_row() ? 1 : 0;
    if (!node->expanded) return count;
    if (node->row_count_cache >= 0) return count + node->row_count_cache;
    // Depth first with an explicit stack; every subtree walked leaves its
    // cache filled, and filled caches are trusted.
    struct frame {
        tree_node_data_source* node;
        int saved_count;
        int next_child;
    };
    // saved_count is the running total before a node's children are added. For a root with a row,
    // a collapsed child and an expanded child B with two leaves, the total is 3 when B is pushed
    // and 5 after its leaves, so B caches 5 - 3 = 2; the root then caches 5 - 1 = 4 and 5 is
    // returned.
    std::vector<frame> stack{{node, count, 0}};
    for (;;) {
        frame& top = stack.back();
        tree_node_data_source* const p = top.node;
        if (top.next_child < p->child_count()) {
            tree_node_data_source* const c = p->child(top.next_child++);
            if (!c) {
                // A missing child still takes up one row.
                ++count;
                continue;
            }
            if (c->has_row()) ++count;
            if (!c->expanded || c->child_count() <= 0) continue;
            if (c->row_count_cache >= 0) {
                count += c->row_count_cache;
            } else {
                // Pushing may move the frames, so `top` must not be used after this; the loop
                // fetches it again.
                stack.push_back({c, count, 0});
            }
            continue;
        }
        p->row_count_cache = count - top.saved_count;
        // The children may have changed since the starts were listed, so a refilled count makes
        // them unknown.
        p->row_starts_known = false;
        stack.pop_back();
        if (stack.empty()) return count;
    }
}

int rows_below(tree_node_data_source* node) {
    // Tested here because row_count gives 1 for a missing node, which has nothing below it.
    if (!node) return 0;
    return row_count(node) - (node->has_row() ? 1 : 0);
}

// Leaves out the node's own row, and counts the children even when the node is collapsed. An `n`
// past the last child gives the sum of all.
int rows_of_first_children(tree_node_data_source* node, int n) {
    int rows = 0;
    for (int i = 0; i < n && i < node->child_count(); ++i) rows += row_count(node->child(i));
    return rows;
}

std::vector<int> const& child_row_starts(tree_node_data_source* node) {
    std::vector<int>& starts = node->row_starts;
    int const n = std::max(node->child_count(), 0);
    // The size is compared too, so that a list made for another number of children is not reused.
    if (node->row_starts_known && node->row_count_cache >= 0 && starts.size() == static_cast<size_t>(n) + 1) {
        return starts;
    }
    // Counted first: a cache filled now forgets the starts.
    rows_below(node);
    starts.resize(static_cast<size_t>(n) + 1);
    int rows = 0;
    for (int i = 0; i < n; ++i) {
        starts[static_cast<size_t>(i)] = rows;
        rows += row_count(node->child(i));
    }
    // The extra last entry is the block's total: children of 1, 0 and 3 rows give 0, 1, 1, 4.
    // Callers check a row against it.
    starts[static_cast<size_t>(n)] = rows;
    node->row_starts_known = node->expanded && node->row_count_cache >= 0;
    return starts;
}

namespace {

// The child whose rows hold `row` of the block: the last one starting at
// or before it, so that children without rows are passed over.
int child_holding(std::vector<int> const& starts, int row) {
    // With starts 0, 1, 1, 4, row 1 gives child 2 and passes over the empty child 1. The total is
    // left out of the search, so `row` must already be known to lie within the block.
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end() - 1, row) - starts.begin()) - 1;
}

}  // namespace

// With A of one row and B with a row and two leaves, the starts are 0, 1, 4. Row 3 falls in B as
// row 2; taking off B's own row leaves row 1 of B's children, its second leaf, one level deeper.
// Child nodes are searched here directly, so a find_row override on a child is not called.
row_location tree_node_data_source::find_row(int row, int depth) {
    // Descends instead of recursing: a child's block that holds the row
    // becomes the node searched.
    tree_node_data_source* node = this;
    for (;;) {
        std::vector<int> const& starts = child_row_starts(node);
        // Past the block, whose rows are now known.
        if (row < 0 || row >= starts.back()) return {};
        int const i = child_holding(starts, row);
        tree_node_data_source* const c = node->child(i);
        row -= starts[static_cast<size_t>(i)];
        if (!c) return {node, i, depth};  // a missing child's one row
        // A child without a row adds no depth: its children appear at the level it would have had.
        if (c->has_row()) {
            if (row == 0) return {node, i, depth};
            --row;
            ++depth;
        }
        node = c;
    }
}

row_location tree_node_data_source::node_at_row(int row) {
    int const own = has_row() ? 1 : 0;
    // A root without a row puts its children at depth 0, and one with a row puts them at depth 1,
    // starting from row 1.
    if (row < own || !expanded) return {this, -1, 0};
    return find_row(row - own, own);
}

tree_node_data_source* node_for_row(tree_node_data_source* root, int row) {
    row_location const at = root->node_at_row(row);
    // Null comes back both for a row past the end and for the row of a missing child.
    if (!at.node) return nullptr;
    return at.index < 0 ? at.node : at.node->child(at.index);
}

int child_at_row(tree_node_data_source* node, int row, int* within) {
    if (node->has_row()) {
        // The node's own row belongs to no child, so it gives the same -1 as a row outside the
        // block.
        if (row == 0) return -1;
        --row;
    }
    std::vector<int> const& starts = child_row_starts(node);
    if (row < 0 || row >= starts.back()) return -1;
    int const i = child_holding(starts, row);
    *within = row - starts[static_cast<size_t>(i)];
    return i;
}

int tree_node_data_source::row_offset(tree_node_data_source const* descendant) {
    if (!descendant || descendant == this) return 0;
    int rows = has_row() ? 1 : 0;
    // Climbs from the descendant, adding at each level the rows of the siblings before it. If this
    // node has a row and children A and B, and B has C and D, then D gets 1 for the own row, 1 for
    // C, 1 for A and 1 for B: offset 4.
    for (tree_node_data_source const* x = descendant; x != this && x->parent; x = x->parent) {
        tree_node_data_source* const p = x->parent;
        for (int i = 0, count = p->child_count(); i < count; ++i) {
            tree_node_data_source* c = p->child(i);
            if (c == x) break;
            rows += row_count(c);
        }
        // A node passed on the way up has its row above the descendant; the descendant's own row
        // is the one being located and is not counted.
        if (x != descendant && x->has_row()) ++rows;
    }
    return rows;
}

row_span row_span_in_parent(tree_node_data_source* node) {
    // A node without a parent gets offset 0.
    return {node->parent ? node->parent->row_offset(node) : 0, row_count(node)};
}

int index_in_parent(tree_node_data_source const* node) {
    if (!node || !node->parent) return -1;
    for (int i = 0, n = node->parent->child_count(); i < n; ++i) {
        if (node->parent->child(i) == node) return i;
    }
    return -1;
}

tree_node_data_source* previous_sibling(tree_node_data_source const* node) {
    int const i = index_in_parent(node);
    // An index above 0 also proves that the node has a parent.
    return i > 0 ? node->parent->child(i - 1) : nullptr;
}

void adjust_row_counts(tree_node_data_source* node, int delta) {
    tree_node_data_source* n = node;
    for (; n && n->row_count_cache >= 0; n = n->parent) {
        n->row_count_cache += delta;
        n->row_starts_known = false;
    }
    // A known count above an unknown one cannot take the delta: the unknown one may be a collapsed
    // node, whose changes do not show further up. With counts 4, -1, 20 from the node up, a delta
    // of 2 leaves 6, -1, -1.
    for (; n; n = n->parent) {
        n->row_count_cache = -1;
        n->row_starts_known = false;
    }
}

// Stops at collapsed nodes; counts below them are forgotten when they are expanded through
// expand_node.
void invalidate_row_counts(tree_node_data_source* node) {
    walk_expanded(
        node, [](tree_node_data_source* n, void*) { n->row_count_cache = -1; }, nullptr, nullptr, nullptr);
}

void walk_expanded(tree_node_data_source* node, tree_node_visitor before, void* before_data, tree_node_visitor after,
                   void* after_data) {
    if (before) before(node, before_data);
    // Read after `before` has run, so a node expanded by the visitor has its children walked too.
    if (!node->expanded) {
        if (after) after(node, after_data);
        return;
    }
    struct frame {
        tree_node_data_source* node;
        int next_child;
    };
    std::vector<frame> stack{{node, 0}};
    while (!stack.empty()) {
        frame& top = stack.back();
        // The child count is read again on each pass, and `after` runs only once the children are
        // done, so it may collapse the node.
        if (top.next_child >= top.node->child_count()) {
            if (after) after(top.node, after_data);
            stack.pop_back();
            continue;
        }
        tree_node_data_source* const c = top.node->child(top.next_child++);
        if (!c) continue;
        if (before) before(c, before_data);
        // A node with nothing to walk gets no frame, and its `after` follows at once.
        if (c->expanded && c->child_count() > 0) {
            stack.push_back({c, 0});
        } else if (after) {
            after(c, after_data);
        }
    }
}

std::string check_row_counts(tree_node_data_source* node) {
    // Counted afresh bottom up over every node, shown or not.
    struct frame {
        tree_node_data_source* node;
        int next_child;
        int below;
    };
    std::vector<frame> stack{{node, 0, 0}};
    while (!stack.empty()) {
        frame& top = stack.back();
        tree_node_data_source* const n = top.node;
        // Known starts are checked child by child against the rows counted
        // before it; `below` holds them while the node is expanded.
        bool const starts_known = n->row_starts_known && n->row_count_cache >= 0;
        if (starts_known && n->row_starts.size() != static_cast<size_t>(std::max(n->child_count(), 0)) + 1) {
            return "node " + std::to_string(reinterpret_cast<uintptr_t>(n)) + " keeps " +
                   std::to_string(n->row_starts.size()) + " row starts for " + std::to_string(n->child_count()) +
                   " children";
        }
        // Checked before each child and once more after the last, when the entry compared is the
        // block's total.
        if (starts_known && n->row_starts[static_cast<size_t>(top.next_child)] != top.below) {
            return "node " + std::to_string(reinterpret_cast<uintptr_t>(n)) + " starts child " +
                   std::to_string(top.next_child) + " at row " +
                   std::to_string(n->row_starts[static_cast<size_t>(top.next_child)]) + ", not " +
                   std::to_string(top.below);
        }
        if (top.next_child < n->child_count()) {
            tree_node_data_source* const c = n->child(top.next_child++);
            if (!c) {
                ++top.below;
            } else {
                stack.push_back({c, 0, 0});
            }
            continue;
        }
        // Copied out first, because popping the frame ends the life of `top`.
        int const below = top.below;
        stack.pop_back();
        int const cache = n->row_count_cache;
        // A collapsed node must have an unknown count: even one that matches the rows below it is
        // reported.
        if (cache != -1 && !(n->expanded && cache == below)) {
            return "node " + std::to_string(reinterpret_cast<uintptr_t>(n)) + (n->expanded ? "" : " (collapsed)") +
                   " caches " + std::to_string(cache) + " rows below it, not " + std::to_string(below);
        }
        // A collapsed node gives its parent only its own row, though its children were still
        // visited and checked.
        if (!stack.empty() && n->expanded) stack.back().below += (n->has_row() ? 1 : 0) + below;
        else if (!stack.empty()) stack.back().below += n->has_row() ? 1 : 0;
    }
    return "";
}
