#pragma once
// An HTML detail line of a filter row: a one-line HTML label that takes the
// row's selected text colour like the row's other labels.

#include "html/control/html_line_label.h"

extern theme_class html_faux_filter_label_control_class;

class html_faux_filter_label_control : public html_line_label {
public:
    html_faux_filter_label_control() = default;

    ::theme_class* theme_class() const override { return &html_faux_filter_label_control_class; }
    void draw(px_render_context* context, rect dirty) override;

    // The control whose parent table row decides the selected colour.
    void set_row(control* row) { row_ = row; }

    // Theme properties.
    packed_color selected_fg() const { return selected_fg_; }
    void set_selected_fg(packed_color c);
    // What the row's other labels take, accepted so that one rule styles all.
    packed_color ignored_colour() const { return {0}; }
    void ignore_colour(packed_color) {}
    bool ignored_flag() const { return false; }
    void ignore_flag(bool) {}

private:
    control* row_ = nullptr;
    packed_color selected_fg_{0xff000000};
};
