#pragma once
// The row of a plain filter list: one label, or a large label over a small
// one. The caller adds the main label first, then the second line.

#include "ui/control/control.h"

extern theme_class filter_source_entry_container_class;

class filter_source_entry_container : public control {
public:
    explicit filter_source_entry_container(bool single_line) : single_line(single_line) {}

    ::theme_class* theme_class() const override { return &filter_source_entry_container_class; }
    bool on_input(input_event const&) override { return false; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override { set_needs_layout(); }
    void on_style_changed() override { set_needs_layout(); }

    // Theme property: the gap between the two labels.
    double spacing() const { return spacing_; }
    void set_spacing(double value);

private:
    control* second_line() const;

    bool single_line;
    double spacing_ = 2;
};
