#pragma once
// The button on a tree row that expands or collapses the row's node; with
// alt or super held, the whole subtree.

#include "ui/button/button_control.h"

class tree_control;

extern theme_class disclosure_button_control_class;

class disclosure_button_control : public button_control {
public:
    explicit disclosure_button_control(tree_control* owner);

    ::theme_class* theme_class() const override { return &disclosure_button_control_class; }
    void on_click(uint32_t modifiers);

private:
    tree_control* owner;  // not held
};
