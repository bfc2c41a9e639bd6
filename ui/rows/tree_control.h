#pragma once
// A table whose rows are a tree's visible nodes: rows are indented by
// depth, expandable ones carry a disclosure button, and the children an
// expansion shows slide out from under their parent.

#include "ui/rows/flattened_tree_data_source.h"
#include "ui/rows/table_control.h"

extern theme_class tree_control_class;

class tree_control : public table_control {
public:
    tree_control(SP<flattened_tree_data_source> model, substring table_classes);
    ~tree_control() override;

    ::theme_class* theme_class() const override { return &tree_control_class; }
    void end_changes() override;
    bool can_move_sideways(bool) override { return true; }
    SP<control> create_row(int row, control* content) override;
    int expansion_slide_rows(int anchor_row) override;

    // The model as the tree's subscriber, or null.
    tree_node_data_source::subscriber* subscriber() const;
    tree_node_data_source* root() const;
    bool is_row_expandable(int row);
    // Expands a collapsed row's node or collapses an expanded one.
    void toggle_row(int row, bool animate);
    // The same for the node and all its descendants, without animation.
    void toggle_subtree(int row);

    // --- theme properties
    int indent() const { return indent_; }
    void set_indent(int logical);
    bool indent_top_level() const { return indent_top_level_; }
    void set_indent_top_level(bool on);
    bool spacer_rows() const { return spacer_rows_; }
    void set_spacer_rows(bool on);

private:
    void toggle(int row, bool subtree, bool animate);

    int indent_ = 8;
    bool indent_top_level_ = true;
    bool spacer_rows_ = false;
};
