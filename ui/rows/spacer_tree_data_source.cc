/*
 * Keeps empty rows between a container's children by adding a spacer with an inserted child and
 * taking one out with a removed child. Spacers are ordinary children of the base class, so the
 * indexes here count them: a, b and c lie at 0, 2 and 4.
 */
#include "ui/rows/spacer_tree_data_source.h"

spacer_node::spacer_node() { expanded = true; }

SP<control> spacer_node::create_control(row_request const&) { return SP<control>(new control); }

spacer_tree_data_source::spacer_tree_data_source(bool spacer_rows) : tree_data_source(true), spacers(spacer_rows) {}

spacer_tree_data_source::~spacer_tree_data_source() {
    // The spacers are this source's own; the other children are not.
    for (int i = child_count() - 1; i >= 0; --i) {
        if (dynamic_cast<spacer_node*>(child(i))) delete child(i);
    }
}

void spacer_tree_data_source::set_spacer_rows(bool on) {
    if (on == spacers) return;
    subscriber* const s = node_subscriber();
    if (s && child_count() >= 2) {
        s->begin_changes(this);
        if (on) {
            // The step of 2 passes the new spacer and the child after it: a, b, c gets spacers at
            // 1 and then 3.
            for (int i = 1; i < child_count(); i += 2) tree_data_source::insert_child(new spacer_node, i);
        } else {
            // Going backwards keeps the lower indexes valid; five entries lose 3 and then 1.
            for (int i = child_count() - 2; i >= 0; i -= 2) {
                tree_node_data_source* const spacer = child(i);
                tree_data_source::remove_child(i, true);
                delete spacer;
            }
        }
        s->end_changes(this);
    }
    spacers = on;
}

void spacer_tree_data_source::insert_child(tree_node_data_source* node, int index) {
    tree_data_source::insert_child(node, index);
    if (!spacers || !node || child_count() < 2) return;
    // The child is already in the list here, so a spacer at 1 separates it from its neighbour
    // whether it went in first or second.
    if (index == 0 || index == 1) {
        tree_data_source::insert_child(new spacer_node, 1);
    } else if (index > 1 && index < child_count()) {
        tree_data_source::insert_child(new spacer_node, index);
    } else {
        tree_data_source::insert_child(new spacer_node, child_count() - 1);
    }
}

void spacer_tree_data_source::remove_child(int index, bool notify) {
    if (index < 0 || index >= child_count()) return;
    tree_data_source::remove_child(index, notify);
    if (!spacers || child_count() < 2) return;
    // The first child takes the spacer after it, which has moved to 0; a later one takes the
    // spacer before it. Removing c at 4 from a, b, c also removes the spacer at 3.
    int const neighbour = index == 0 ? 0 : index - 1;
    if (neighbour >= child_count()) return;
    tree_node_data_source* const c = child(neighbour);
    if (!dynamic_cast<spacer_node*>(c)) return;
    tree_data_source::remove_child(neighbour, notify);
    delete c;
}
