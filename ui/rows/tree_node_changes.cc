/*
 * Changes which nodes are expanded and reports row changes to a subscriber. The functions share
 * one order: measure the rows concerned, bring the cached counts of the node and its ancestors up
 * to date, then notify, so that a subscriber reading counts during a notice gets the new ones.
 * Expansion is counted after the flag changes and collapse before it, because a collapsed node
 * counts no rows below itself. The notify functions expect the child list to be changed already.
 */
#include "ui/rows/tree_node_changes.h"

namespace {

// One batch around each notice.
class batch {
public:
    batch(tree_subscriber* s, tree_node_data_source* node) : s(s), node(node) {
        if (s) s->begin_changes(node);
    }
    // Runs when the enclosing scope ends, so the changes close after the notices sent in that
    // scope.
    ~batch() {
        if (s) s->end_changes(node);
    }
    batch(batch const&) = delete;
    batch& operator=(batch const&) = delete;

private:
    tree_subscriber* const s;
    tree_node_data_source* const node;
};

void tell_expanded(tree_subscriber* s, tree_node_data_source* node, int rows, bool animate) {
    if (s) s->rows_expanded(node, 0, rows, animate);
}

void tell_collapsed(tree_subscriber* s, tree_node_data_source* node, int rows, bool animate) {
    if (s) s->rows_collapsed(node, 0, rows, animate);
}

}  // namespace

void expand_node(tree_node_data_source* node, tree_subscriber* s, bool animate) {
    if (!node || node->expanded || !node->is_expandable()) return;
    // Expanded before counting, since on_expand may only now fill in the children.
    node->expand();
    // Descendants that stayed expanded while hidden may hold old counts; forgetting them makes
    // rows_below count afresh.
    invalidate_row_counts(node);
    int const rows = rows_below(node);
    // The node's own count was just filled, so only its ancestors need the difference: 3 new rows
    // turn a parent's 10 into 13.
    adjust_row_counts(node->parent, rows);
    tell_expanded(s, node, rows, animate);
}

void collapse_node(tree_node_data_source* node, tree_subscriber* s, bool animate) {
    if (!node || !node->expanded || !node->is_expandable()) return;
    int const rows = rows_below(node);
    // Must precede collapse(), because the walk does not enter a collapsed node and would leave
    // the counts below it.
    invalidate_row_counts(node);
    node->collapse();
    adjust_row_counts(node->parent, -rows);
    tell_collapsed(s, node, rows, animate);
}

void expand_node_and_ancestors(tree_node_data_source* node, tree_subscriber* s, bool animate) {
    if (!node) return;
    tree_node_data_source* farthest = nullptr;
    // Goes all the way to the root, so the last match is the topmost collapsed node, the one that
    // hides the others.
    for (tree_node_data_source* n = node; n; n = n->parent) {
        if (!n->expanded && n->is_expandable()) farthest = n;
    }
    if (!farthest) return;
    // With A over B over the node, all collapsed, the node and B are expanded silently while A
    // still hides them; expanding A then counts and tells all the rows at once.
    for (tree_node_data_source* n = node; n != farthest; n = n->parent) {
        // Hidden below the farthest, these counted the nodes collapsed.
        n->row_count_cache = -1;
        if (!n->expanded && n->is_expandable()) n->expand();
    }
    expand_node(farthest, s, animate);
}

void expand_subtree(tree_node_data_source* node, tree_subscriber* s, bool animate) {
    if (!node) return;
    struct state {
        tree_subscriber* s;
        bool animate;
        tree_node_data_source* first = nullptr;
    } walk{s, animate};
    walk_expanded(
        node,
        [](tree_node_data_source* n, void* data) {
            auto* w = static_cast<state*>(data);
            if (!n->expanded && n->is_expandable()) {
                // Remembers the topmost node expanded on this path; those expanded below it are
                // part of its notice.
                if (!w->first) w->first = n;
                n->expand();
            }
            // Below a newly expanded node every count changes.
            if (w->first) n->row_count_cache = -1;
        },
        &walk,
        [](tree_node_data_source* n, void* data) {
            auto* w = static_cast<state*>(data);
            // Only the node that began the run ends it. Clearing `first` lets a later collapsed
            // sibling begin a run and get a notice of its own.
            if (n != w->first) return;
            w->first = nullptr;
            // Counted as rows once everything below shows: row-less
            // containers and missing children make child counts wrong.
            int const rows = rows_below(n);
            adjust_row_counts(n->parent, rows);
            tell_expanded(w->s, n, rows, w->animate);
        },
        &walk);
}

void collapse_subtree(tree_node_data_source* node, tree_subscriber* s, bool animate) {
    if (!node) return;
    int const before = rows_below(node);
    // Collapses on leaving a node: done on entering, it would keep the walk from reaching the
    // children.
    walk_expanded(
        node, nullptr, nullptr,
        [](tree_node_data_source* n, void*) {
            if (n->expanded && n->is_expandable()) n->collapse();
            n->row_count_cache = -1;
        },
        nullptr);
    int const after = rows_below(node);
    // For a container that cannot collapse, with two children showing 3 rows each below them,
    // before is 8 and after is 2, so the ancestors lose 6. The subscriber hears of 8 rows going
    // and 2 coming, within one batch.
    adjust_row_counts(node->parent, after - before);
    batch const one(s, node);
    tell_collapsed(s, node, before, animate);
    // A node that cannot collapse keeps its children's own rows.
    if (after > 0) tell_expanded(s, node, after, animate);
}

void notify_child_inserted(tree_subscriber* s, tree_node_data_source* child, bool animate) {
    if (!child) return;
    int const rows = row_count(child);
    tree_node_data_source* const parent = child->parent;
    if (rows == 0) {
        // No row moved, but the children's indices did.
        adjust_row_counts(parent, 0);
        return;
    }
    adjust_row_counts(parent, rows);
    // If the parent has a row and the siblings before the child take 1 and 2 rows, the offset is 1
    // + 1 + 2 = 4.
    int const offset = parent ? parent->row_offset(child) : 0;
    batch const one(s, parent);
    if (s) s->rows_inserted(parent, offset, rows, animate);
}

void notify_rows_inserted(tree_subscriber* s, tree_node_data_source* node, int count, int offset, bool animate) {
    adjust_row_counts(node, count);
    batch const one(s, node);
    if (s) s->rows_inserted(node, offset, count, animate);
}

// The span has to be taken before the child leaves the list, as it cannot be worked out
// afterwards.
void notify_rows_removed(tree_subscriber* s, tree_node_data_source* node, row_span const& span, bool animate) {
    if (span.count == 0) {
        adjust_row_counts(node, 0);  // the children's indices moved
        return;
    }
    notify_rows_removed_at(s, node, span.count, span.offset, animate);
}

void notify_rows_removed_at(tree_subscriber* s, tree_node_data_source* node, int count, int offset, bool animate) {
    // `count` is the positive number of rows that went, so it is negated for the caches.
    adjust_row_counts(node, -count);
    batch const one(s, node);
    if (s) s->rows_removed(node, offset, count, animate);
}

// The number of rows stays the same, so the cached counts and child starts remain valid.
void notify_rows_changed(tree_subscriber* s, tree_node_data_source* node, int count, int offset) {
    batch const one(s, node);
    if (s) s->rows_changed(node, offset, count);
}

void reveal_child(tree_subscriber* s, tree_node_data_source* node, int index, bool a, bool b) {
    int const offset = index == -1 ? 0 : rows_of_first_children(node, index);
    if (s) s->reveal_row(node, offset, a, b);
}
