#pragma once
// A table row of a tree: its content indented by the node's depth, with
// the node's disclosure button just left of the content.

#include "ui/rows/disclosure_button_control.h"
#include "ui/rows/table_row.h"

class tree_control;

extern theme_class tree_row_class;

class tree_row : public table_row {
public:
    tree_row(tree_control* owner, control* content, int row);
    ~tree_row() override;

    ::theme_class* theme_class() const override { return &tree_row_class; }
    alignment_answer alignment_rect() override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control* child) override;
    void on_window_changed() override;
    void layout() override;
    bool clips_content() override { return false; }
    void hit_test(std::vector<SP<control>>* out, double x, double y) override;

    void set_expanded_attribute(bool expanded);
    void show_disclosure(bool show);
    int depth() const { return depth_; }
    disclosure_button_control* disclosure() const { return button.get(); }

private:
    // Levels of indentation before the content.
    int level() const;
    double indentation() const;
    double content_alignment_x() const;

    int depth_ = 0;
    tree_control* owner;  // not held
    SP<disclosure_button_control> button;
};
