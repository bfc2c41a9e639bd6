#pragma once
// Children lined up in one row (orientation 1) or one column (any other
// orientation) with a fixed spacing. Stretch children share the free
// space of the line; centred children sit in the middle across it. Layout
// and focus follow the order of `ordered_children`, not the tree's z-order.

#include <cstdint>
#include <vector>

#include "ui/control/themed_control.h"

extern theme_class linear_container_control_class;

class linear_container_control : public themed_control {
public:
    explicit linear_container_control(int orientation);
    ~linear_container_control() override;

    ::theme_class* theme_class() const override { return &linear_container_control_class; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control*) override;
    void on_children_changed() override;
    void layout() override;
    bool clips_content() override { return false; }
    void collect_focusable(std::vector<control*>* out) override;
    void set_content_margin(rect logical) override;

    void insert_child(control* child, std::size_t index);
    void remove_child(control* child);
    // Replaces the list; controls in both lists stay attached throughout.
    void set_children(std::vector<control*> children);
    std::vector<control*> const& children() const { return ordered_children; }

    double spacing() const { return spacing_; }
    void set_spacing(double logical);
    // Child i stretches when bit (i mod 32) is set.
    void set_stretch_mask(int32_t mask);
    // Child i is centred when bit min(i, 31) is set.
    void set_center_mask(int32_t mask);
    void invalidate_layout();

private:
    bool horizontal() const { return orientation == 1; }
    void tell_parent();
    // The child's wanted size, asked with lengths along and across the line.
    vec2 ask(control* child, double main_length, double cross_length) const;
    rect child_rect(double main_start, double main_length, double cross_start, double cross_length) const;

    std::vector<control*> ordered_children;
    int const orientation;
    int32_t stretch_mask = 0;
    int32_t center_mask = 0;
    double spacing_ = 0;
    struct {
        bool valid = false;
        vec2 size;
        vec2 available;
    } cached_size;
};
