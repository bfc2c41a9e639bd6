#pragma once
// A tree of nodes as the rows of a table, in depth-first order: each
// expanded node followed by its children's rows. It turns the tree's
// change notices into row notices for the table, and forwards row
// operations to the node that owns the row or to the root.

#include "ui/rows/table_data_source.h"
#include "ui/rows/tree_node_data_source.h"

class tree_control;

class flattened_tree_data_source : public table_data_source, public tree_node_data_source::subscriber {
public:
    // Makes itself the root's subscriber.
    explicit flattened_tree_data_source(tree_node_data_source* root);

    // The table the rows are shown in, or null.
    void set_tree_control(tree_control* view);
    tree_node_data_source* root_node() const { return root; }

    // table_data_source
    void set_subscriber(table_data_source::subscriber* s) override { table_subscriber = s; }
    SP<control> create_row_control(int row) override;
    int row_count() override { return ::row_count(root); }
    value create_drag_data(int row) override;
    int drop_row(int row, value const& data) override;
    void drag_row_moved() override;
    void drop(int row, value const& data) override;
    void drag_finished(int operation) override;
    void drag_cancelled() override;
    bool row_event(int row, input_event const& e) override { return root->row_event(row, e); }
    void select_row(int row, int mode) override { root->select_row(row, mode); }
    bool has_selection() override { return root->has_selection(); }
    bool is_selected(int row) override { return root->is_selected(row); }
    bool is_current(int row) override { return root->is_current(row); }
    bool move_selection(int delta, bool extend, bool reveal) override { return root->move_selection(delta, extend, reveal); }
    bool select_first() override { return root->select_first(); }
    bool select_last() override { return root->select_last(); }
    bool move_left(bool by_subwords) override { return root->move_left(by_subwords); }
    bool move_right(bool by_subwords) override { return root->move_right(by_subwords); }
    int context_menu_row(int row) override { return root->context_menu_row(row); }
    bool show_context_menu(int row, double x, double y) override { return root->show_context_menu(row, x, y); }

    // tree_node_data_source::subscriber
    void begin_changes(tree_node_data_source*) override;
    void end_changes(tree_node_data_source*) override;
    void rows_inserted(tree_node_data_source* node, int offset, int count, bool animate) override;
    void rows_expanded(tree_node_data_source* node, int offset, int count, bool animate) override;
    void rows_removed(tree_node_data_source* node, int offset, int count, bool animate) override;
    void rows_collapsed(tree_node_data_source* node, int offset, int count, bool animate) override;
    void rows_changed(tree_node_data_source* node, int offset, int count) override;
    void reload(tree_node_data_source*) override;
    void reveal_row(tree_node_data_source* node, int offset, int a, int b) override;
    void focus_node(tree_node_data_source* node) override;

    // Where a drop on a row lands: the accepting node, the row its block
    // starts at, and where the dragged row lies (0 inside that node, -1
    // below it or from outside, +1 above it).
    struct drop_target {
        tree_node_data_source* node = nullptr;
        int row = 0;
        int direction = 0;
    };
    bool find_drop_target(int row, value const& data, row_location at, drop_target* out);
    int drop_child_index(drop_target const& target, int row) const;
    int rows_before_child(drop_target const& target, int k) const;

private:
    // The node and all its ancestors are expanded.
    bool shows_children(tree_node_data_source const* node) const;
    void set_row_animation(int first, int count);
    // The table told of a node's children shown or hidden.
    void tell_children_toggled(tree_node_data_source* node, int offset, int count, bool animate, bool shown);

    tree_node_data_source* root;
    table_data_source::subscriber* table_subscriber = nullptr;
    tree_control* view = nullptr;
    tree_node_data_source* drag_node = nullptr;
    int drag_index = -1;
    int drag_depth = -1;
};
