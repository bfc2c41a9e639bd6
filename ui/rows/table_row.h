#pragma once
// One row of a table: the model's row control inside the row padding, with
// the selection and current-row attributes and the table's row classes.
// While a clip line lies below its top it draws and hits only beneath it.

#include "ui/control/themed_control.h"

class table_control;

extern theme_class table_row_class;

class table_row : public themed_control {
public:
    table_row(table_control* table, control* content);

    ::theme_class* theme_class() const override { return &table_row_class; }
    bool on_input(input_event const& event) override;
    bool on_hover_enter() override;
    bool on_hover_leave() override;
    void draw(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    bool contains_point(double x, double y) override;
    void layout() override;
    void hit_test(std::vector<SP<control>>* out, double x, double y) override;

    control* content() const { return content_; }
    // In the table's coordinates; 0 for none.
    double clip_line = 0;

private:
    bool clipped() const { return clip_line > frame().y0; }

    table_control* table;  // the owner, not held
    control* content_;     // the only child
};
