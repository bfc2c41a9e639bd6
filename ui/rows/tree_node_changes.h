#pragma once
// Expanding and collapsing tree nodes, and the notices models send when
// their children change: each keeps the row-count caches exact (or
// unknown) and tells the subscriber the one span of rows concerned, in a
// batch of its own. A null subscriber only gets the counts fixed.

#include "ui/rows/tree_node_data_source.h"

using tree_subscriber = tree_node_data_source::subscriber;

// Nothing for an expanded or not expandable node.
void expand_node(tree_node_data_source* node, tree_subscriber* s, bool animate);
// Nothing for a collapsed or not expandable node.
void collapse_node(tree_node_data_source* node, tree_subscriber* s, bool animate);
// Expands the collapsed nodes from the node up, with one notice for all
// the rows that come to show.
void expand_node_and_ancestors(tree_node_data_source* node, tree_subscriber* s, bool animate);
// Expands every collapsed node of the subtree; each topmost one expanded
// is told once with the rows below it.
void expand_subtree(tree_node_data_source* node, tree_subscriber* s, bool animate);
// Collapses every expanded node of the subtree, told as one notice with
// the rows that went.
void collapse_subtree(tree_node_data_source* node, tree_subscriber* s, bool animate);

void notify_child_inserted(tree_subscriber* s, tree_node_data_source* child, bool animate);
void notify_rows_inserted(tree_subscriber* s, tree_node_data_source* node, int count, int offset, bool animate);
void notify_rows_removed(tree_subscriber* s, tree_node_data_source* node, row_span const& span, bool animate);
void notify_rows_removed_at(tree_subscriber* s, tree_node_data_source* node, int count, int offset, bool animate);
void notify_rows_changed(tree_subscriber* s, tree_node_data_source* node, int count, int offset);
// Index -1 reveals the node's own row.
void reveal_child(tree_subscriber* s, tree_node_data_source* node, int index, bool a, bool b);
