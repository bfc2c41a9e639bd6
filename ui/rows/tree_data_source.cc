/*
 * Routes row operations on a tree node to one of its children, and keeps the child list, the row
 * counts and the subscriber in step as children come and go. Operations that name a row mostly
 * find their child through located; those on the selection as a whole go to the child at
 * current_child, which make_row_current, row_event and select_row set. Insertion and removal
 * change the list, the parent pointer and current_child first, and only then send a notice.
 */
#include "ui/rows/tree_data_source.h"

#include "ui/rows/tree_node_changes.h"

tree_data_source::tree_data_source(bool expand_now) {
    // A virtual call made during construction does not reach a subclass, so a subclass's on_expand
    // does not run for this first expansion.
    if (expand_now) expand();
}

tree_node_data_source* tree_data_source::located(int row, int* within) {
    int inside = 0;
    // Without an own row and with children of 3 and 2 rows, row 4 gives child 1 and row 1 within
    // it.
    int const index = child_at_row(this, row, &inside);
    // child_at_row has taken this node's own row off already.
    if (index < 0) return nullptr;
    tree_node_data_source* const c = child(index);
    if (!c) return nullptr;
    *within = inside;
    return c;
}

tree_node_data_source* tree_data_source::current() const {
    // current_child is public and child() does not check its index, so both ends are tested here.
    if (current_child < 0 || current_child >= child_count()) return nullptr;
    return child(current_child);
}

void tree_data_source::make_row_current(int row) {
    int within = 0;
    tree_node_data_source* const c = located(row, &within);
    if (!c) return;
    current_child = index_in_parent(c);
    c->make_row_current(row);
}

bool tree_data_source::row_event(int row, input_event const& e) {
    int within = 0;
    tree_node_data_source* const c = located(row, &within);
    if (!c) return false;
    // Set before forwarding, so that this child is already the current one while it handles the
    // event.
    current_child = index_in_parent(c);
    return c->row_event(within, e);
}

void tree_data_source::select_row(int row, int mode) {
    int within = 0;
    tree_node_data_source* const c = located(row, &within);
    if (!c) return;
    current_child = index_in_parent(c);
    c->select_row(within, mode);
}

// Only the current child is asked: a selection held by another child does not count here.
bool tree_data_source::has_selection() {
    tree_node_data_source* const c = current();
    return c && c->has_selection();
}

bool tree_data_source::is_selected(int row) {
    int within = 0;
    tree_node_data_source* const c = located(row, &within);
    return c && c->is_selected(within);
}

bool tree_data_source::is_current(int row) {
    int within = 0;
    tree_node_data_source* const c = located(row, &within);
    return c && c->is_current(within);
}

bool tree_data_source::move_selection(int delta, bool extend, bool reveal) {
    tree_node_data_source* const c = current();
    return c && c->move_selection(delta, extend, reveal);
}

bool tree_data_source::select_first() {
    tree_node_data_source* const c = current();
    return c && c->select_first();
}

bool tree_data_source::select_last() {
    tree_node_data_source* const c = current();
    return c && c->select_last();
}

bool tree_data_source::move_left(bool by_subwords) {
    tree_node_data_source* const c = current();
    return c && c->move_left(by_subwords);
}

bool tree_data_source::move_right(bool by_subwords) {
    tree_node_data_source* const c = current();
    return c && c->move_right(by_subwords);
}

int tree_data_source::context_menu_row(int row) {
    tree_node_data_source* const c = current();
    if (!c) return -1;
    int const inside = c->context_menu_row(row);
    // -1 means no row and must not have the rows of the earlier children added to it.
    if (inside == -1) return -1;
    return inside + rows_of_first_children(this, current_child);
}

bool tree_data_source::show_context_menu(int row, double x, double y) {
    tree_node_data_source* const c = current();
    return c && c->show_context_menu(row, x, y);
}

value tree_data_source::inserted_rows_info(int row, int count) {
    int within = 0;
    tree_node_data_source* const c = located(row, &within);
    return c ? c->inserted_rows_info(within, count) : value();
}

value tree_data_source::removed_rows_info(int row, int count) {
    int within = 0;
    tree_node_data_source* const c = located(row, &within);
    return c ? c->removed_rows_info(within, count) : value();
}

void tree_data_source::insert_child(tree_node_data_source* node, int index) {
    if (!node) return;
    if (index < 0 || index > child_count()) index = child_count();
    children.insert(children.begin() + index, node);
    node->parent = this;
    // Keeps the same node current: with current_child 1, an insertion at 1 makes it 2.
    if (current_child != -1 && index <= current_child) ++current_child;
    // Comes last because the notice finds the node's offset through its parent pointer and its
    // place in the list.
    if (expanded) notify_child_inserted(node_subscriber(), node, false);
}

void tree_data_source::remove_child(int index, bool notify) {
    if (index < 0 || index >= child_count()) return;
    tree_node_data_source* const c = child(index);
    bool const tell = expanded && notify;
    // Measured while the child is still linked and listed, since its offset is the sum of the rows
    // before it.
    row_span const span = tell ? row_span_in_parent(c) : row_span{};
    c->parent = nullptr;
    children.erase(children.begin() + index);
    // Removing the current child makes the one before it current, or none (-1) when it was the
    // first.
    if (current_child != -1 && current_child >= index) --current_child;
    if (tell) {
        notify_rows_removed(node_subscriber(), this, span, false);
    } else if (expanded) {
        // Untold, its rows still leave the caches of this node and above.
        row_count_cache = -1;
        adjust_row_counts(this, 0);
    }
}

void tree_data_source::remove_all_children() {
    bool const own = has_row();
    // Counted before the loop, as the children are removed without a notice and one notice then
    // covers them all.
    int const rows = expanded ? rows_below(this) : 0;
    while (child_count() > 0) remove_child(child_count() - 1, false);
    current_child = -1;
    // The silent removals left this node's count unknown, so the subtraction in the notice cannot
    // take the rows off twice. Offset 1 steps over the node's own row.
    if (rows > 0) notify_rows_removed_at(node_subscriber(), this, rows, own ? 1 : 0, false);
}
