/*
 * Presents a tree of nodes to a table as flat row numbers and translates in both directions. Row
 * requests are resolved with node_at_row and go to the node found, or pass straight to the root.
 * Insert, remove and change notices arrive as a node and an offset, become absolute rows through
 * row_offset, and are dropped while the rows lie under a collapsed node. A drag's source node and
 * child index are kept from create_drag_data until the drag is finished or cancelled, and drop
 * placement is worked out against them.
 */
#include "ui/rows/flattened_tree_data_source.h"

#include <algorithm>

#include "core/dcheck.h"
#include "render/interface_settings.h"
#include "ui/rows/tree_control.h"

flattened_tree_data_source::flattened_tree_data_source(tree_node_data_source* root) : root(root) {
    root->set_subscriber(this);
}

void flattened_tree_data_source::set_tree_control(tree_control* v) {
    view = v;
    table_subscriber = v;
}

SP<control> flattened_tree_data_source::create_row_control(int row) {
    row_location const at = root->node_at_row(row);
    if (!at.node) return nullptr;
    // When the location names a child node, that child makes the control for its own row, hence
    // index -1 and one more level of depth. Its refusal is final: the ancestors are not tried.
    if (tree_node_data_source* c = at.index >= 0 ? at.node->child(at.index) : nullptr) {
        if (SP<control> made = c->create_control({c, -1, at.depth + 1})) return made;
        return nullptr;
    }
    // A node leaves its own row to the nearest container above that makes one.
    row_request const request{at.node, at.index, at.depth};
    for (tree_node_data_source* n = at.node; n; n = n->parent) {
        if (SP<control> made = n->create_control(request)) return made;
    }
    return nullptr;
}

value flattened_tree_data_source::create_drag_data(int row) {
    row_location const at = root->node_at_row(row);
    if (!at.node) return value();
    value data = at.node->create_drag_data(at.index);
    // The source is remembered only if the node gave data. The later drag notices go to it, and
    // find_drop_target uses it to tell which side the drag comes from.
    if (!data.is_null()) {
        drag_node = at.node;
        drag_index = at.index;
        drag_depth = at.depth;
    }
    return data;
}

void flattened_tree_data_source::drag_row_moved() {
    if (drag_node) drag_node->drag_row_moved(drag_index);
}

void flattened_tree_data_source::drag_finished(int operation) {
    if (drag_node) drag_node->drag_finished(operation);
    // With the node forgotten, the next drop counts as coming from outside the tree.
    drag_node = nullptr;
    drag_index = drag_depth = -1;
}

void flattened_tree_data_source::drag_cancelled() {
    if (drag_node) drag_node->drag_cancelled();
    drag_node = nullptr;
    drag_index = drag_depth = -1;
}

bool flattened_tree_data_source::find_drop_target(int row, value const& data, row_location at, drop_target* out) {
    // The search starts at the child under the row, or at the node itself, and climbs until an
    // ancestor accepts the data.
    tree_node_data_source* t = at.index >= 0 && at.node->child(at.index) ? at.node->child(at.index) : at.node;
    while (t && !t->accepts_drop(data)) t = t->parent;
    if (!t) return false;
    int r = root->row_offset(t);
    int direction;
    if (t == drag_node) {
        direction = 0;
    } else {
        // Data from outside the tree lands as if dragged from below.
        direction = !drag_node || root->row_offset(drag_node) >= r ? -1 : 1;
    }
    // Over the own row of the node the drag started in, the previous sibling takes the drop if it
    // accepts the data. The dragged row then lies below its new node, hence direction -1.
    if (row >= 1 && r == row && t == drag_node) {
        tree_node_data_source* before = previous_sibling(t);
        if (before && before->accepts_drop(data)) {
            t = before;
            r = root->row_offset(before);
            direction = -1;
        }
    }
    out->node = t;
    // A node whose own row is 4 starts its block at 5 for a drag from below or inside, but at 4
    // for one from above, since the row leaving there moves the node up by one.
    out->row = r + (direction < 1 && t->has_row() ? 1 : 0);
    out->direction = direction;
    return true;
}

// Walks the children, taking each one's rows off the offset until it falls inside one; the upper
// half means before that child, the lower half after it. With row counts 1, 4, 1 and a drag from
// below, offset 2 gives index 1 and offset 3 gives index 2.
int flattened_tree_data_source::drop_child_index(drop_target const& target, int row) const {
    int off = row - target.row;
    int const n = target.node->child_count();
    int const dir = target.direction;
    for (int i = 0;; ++i) {
        tree_node_data_source* c = i < n ? target.node->child(i) : nullptr;
        int const rows = ::row_count(c);
        if (off < rows / 2) {
            if (rows < 2) return i;
            // Inside the drag's own node the index is counted with the dragged child taken out.
            // With child 1 dragged, the upper half of child 3 gives 2 and the lower half gives 3.
            if (dir == 0) return i > drag_index ? i - 1 : i;
            return dir > 0 ? i - 1 : i;
        }
        off -= rows;
        if (off < 0) {
            if (rows < 2) return i;
            if (dir < 0) return i + 1;
            if (dir == 0) return i < drag_index ? i + 1 : i;
            return i;
        }
        // Past the end, the last place is n - 1 when the dragged child is itself one of the n, and
        // n when it comes from elsewhere.
        if ((dir == 0 && i >= n - 1) || (dir != 0 && i >= n)) return i;
    }
}

int flattened_tree_data_source::rows_before_child(drop_target const& target, int k) const {
    // k does not count the dragged child, so the range grows by one when that child lies before k,
    // and the loop skips it. With child 1 dragged and k = 2, the rows of children 0 and 2 are
    // added up.
    int count = k + (target.direction == 0 && drag_index < k ? 1 : 0);
    if (count < 0) count = 0;
    int rows = 0;
    for (int i = 0; i < count; ++i) {
        if (target.direction == 0 && i == drag_index) continue;
        tree_node_data_source* c = i < target.node->child_count() ? target.node->child(i) : nullptr;
        rows += ::row_count(c);
    }
    return rows;
}

int flattened_tree_data_source::drop_row(int row, value const& data) {
    row_location const at = root->node_at_row(row);
    drop_target target;
    if (!at.node || !find_drop_target(row, data, at, &target)) return -1;
    // A row above the start of the target's block means the first place. The node may then move
    // the index through drop_index before it is turned back into a row.
    int const i = target.row > row ? 0 : drop_child_index(target, row);
    int const k = target.node->drop_index(i, data);
    return target.row + rows_before_child(target, k);
}

void flattened_tree_data_source::drop(int row, value const& data) {
    row_location const at = root->node_at_row(row);
    drop_target target;
    if (!at.node || !find_drop_target(row, data, at, &target)) return;
    target.node->drop(drop_child_index(target, row), data);
}

// --- tree notices

bool flattened_tree_data_source::shows_children(tree_node_data_source const* node) const {
    for (tree_node_data_source const* n = node; n; n = n->parent) {
        if (!n->expanded) return false;
    }
    return true;
}

void flattened_tree_data_source::set_row_animation(int first, int count) {
    if (view && ui_settings().tree_animation_enabled) view->set_change_animation(1, first, count);
}

void flattened_tree_data_source::begin_changes(tree_node_data_source*) {
    if (table_subscriber) table_subscriber->begin_changes();
}

void flattened_tree_data_source::end_changes(tree_node_data_source*) {
    if (table_subscriber) table_subscriber->end_changes();
    CORVANE_DCHECK_AMORTISED(static_cast<uint64_t>(std::max(root->row_count_cache, 0)), check_row_counts(root));
}

void flattened_tree_data_source::rows_inserted(tree_node_data_source* node, int offset, int count, bool animate) {
    if (!table_subscriber || !shows_children(node)) return;
    int const first = root->row_offset(node) + offset;
    table_subscriber->rows_inserted(first, count, animate, root->inserted_rows_info(first, count));
}

void flattened_tree_data_source::rows_expanded(tree_node_data_source* node, int offset, int count, bool animate) {
    tell_children_toggled(node, offset, count, animate, true);
}

void flattened_tree_data_source::rows_removed(tree_node_data_source* node, int offset, int count, bool animate) {
    if (!table_subscriber || !shows_children(node)) return;
    int const first = root->row_offset(node) + offset;
    table_subscriber->rows_removed(first, count, animate, root->removed_rows_info(first, count));
}

void flattened_tree_data_source::rows_collapsed(tree_node_data_source* node, int offset, int count, bool animate) {
    tell_children_toggled(node, offset, count, animate, false);
}

void flattened_tree_data_source::tell_children_toggled(tree_node_data_source* node, int offset, int count,
                                                       bool animate, bool shown) {
    // Under a collapsed ancestor the node's rows are not shown at all.
    if (!table_subscriber || !shows_children(node->parent)) return;
    int const first = root->row_offset(node) + offset;
    // A node without a row of its own has no row to redraw with its
    // disclosure state; its children start where it stands.
    int const own = node->has_row() ? 1 : 0;
    value const info = shown ? root->inserted_rows_info(first + own, count) : root->removed_rows_info(first + own, count);
    // For a node at row 6 with its own row, offset 0 and three child rows, row 6 is redrawn, rows
    // 7 to 9 are inserted or removed, and the animated range is four rows from 6.
    set_row_animation(first, count + own);
    table_subscriber->begin_changes();
    if (own) table_subscriber->rows_changed(first, 1);
    if (shown) {
        table_subscriber->rows_inserted(first + own, count, animate, info);
    } else {
        table_subscriber->rows_removed(first + own, count, animate, info);
    }
    table_subscriber->end_changes();
}

void flattened_tree_data_source::rows_changed(tree_node_data_source* node, int offset, int count) {
    if (!table_subscriber || !shows_children(node)) return;
    table_subscriber->rows_changed(root->row_offset(node) + offset, count);
}

void flattened_tree_data_source::reload(tree_node_data_source*) {
    if (table_subscriber) table_subscriber->reload();
}

void flattened_tree_data_source::reveal_row(tree_node_data_source* node, int offset, int a, int b) {
    if (table_subscriber) table_subscriber->reveal_row(root->row_offset(node) + offset + 1, a, b);
}

void flattened_tree_data_source::focus_node(tree_node_data_source* node) {
    root->make_row_current(root->row_offset(node) + 1);
    if (view) view->focus(nullptr);
}
