#pragma once
// A tree node keeping its children in an ordered list of plain pointers:
// whoever inserts a node keeps it alive and deletes it after removing it.
// It is a container without a row of its own (subclasses that stand for a
// row override has_row and is_expandable), and it forwards the row
// operations to the child that holds the row, or to the child that last
// received one.

#include <vector>

#include "ui/rows/tree_node_data_source.h"

class tree_data_source : public tree_node_data_source {
public:
    // `expanded`: expanded at once.
    explicit tree_data_source(bool expanded = false);

    bool has_row() const override { return false; }
    bool is_expandable() const override { return false; }
    int child_count() const override { return static_cast<int>(children.size()); }
    tree_node_data_source* child(int index) const override { return children[static_cast<size_t>(index)]; }

    void make_row_current(int row) override;
    bool row_event(int row, input_event const& e) override;
    void select_row(int row, int mode) override;
    bool has_selection() override;
    bool is_selected(int row) override;
    bool is_current(int row) override;
    bool move_selection(int delta, bool extend, bool reveal) override;
    bool select_first() override;
    bool select_last() override;
    bool move_left(bool by_subwords) override;
    bool move_right(bool by_subwords) override;
    int context_menu_row(int row) override;
    bool show_context_menu(int row, double x, double y) override;
    value inserted_rows_info(int row, int count) override;
    value removed_rows_info(int row, int count) override;

    // Index -1 appends. Told when this node is expanded.
    virtual void insert_child(tree_node_data_source* node, int index);
    // Nothing for an index past the children; `notify` tells the rows that
    // went when this node is expanded. The child is not deleted.
    virtual void remove_child(int index, bool notify);
    void remove_all_children();

    int current_child = -1;  // the child that last received a row operation

private:
    // The child holding `row` of this node's block, and the row within
    // it; null when none.
    tree_node_data_source* located(int row, int* within);
    tree_node_data_source* current() const;

    std::vector<tree_node_data_source*> children;
};
