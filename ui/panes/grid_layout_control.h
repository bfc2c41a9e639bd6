#pragma once
// The panes of an editor window in the cells of its grid layout, with thin
// border strips in the gaps and a resize handle on every split. The layout
// belongs to the window; split drags write its boundary fractions.

#include <vector>

#include "ui/panes/border_control.h"
#include "ui/panes/grid_layout.h"

extern theme_class grid_layout_control_class;

// One handle over a split, in the control's coordinates. Even ids move the
// right boundary of cell id / 2, odd ids its bottom boundary.
struct split_handle {
    rect area;
    int id;
    int cursor;  // 8 shrink and 16 grow horizontally; 32 grow and 64 shrink vertically
};

// What dragging a split moves: one boundary fraction, by the pointer's
// travel times the factor, kept between the limits and snapping to its
// evenly spaced place.
struct split_drag_range {
    double* target;
    bool horizontal;
    double minimum, maximum;
    double factor;
    double snap;
};

class grid_layout_control : public control {
public:
    explicit grid_layout_control(grid_layout* layout);
    ~grid_layout_control() override;

    ::theme_class* theme_class() const override { return &grid_layout_control_class; }
    void layout() override;
    bool clips_content() override { return false; }
    // A handle on every split; dragging one moves its boundary fraction.
    void add_resize_handles(std::vector<resize_handle>* out, vec2, rect) override;
    SP<drag_handler> create_resize_drag(int id, input_event const& start) override;

    void add_pane(control* pane);
    void remove_pane(control* pane);
    std::vector<SP<border_control>> const& borders() const { return border_controls; }

    // The cell's frame in bounds of the given size with the border taken
    // off the inner sides.
    rect cell_rect(grid_cell_bounds const& cell, double width, double height, double border, double scale) const;
    void add_split_handles(std::vector<split_handle>* out) const;
    split_drag_range split_drag(int id) const;

    // Theme properties.
    int border_size() const { return border_size_; }
    void set_border_size(int size);
    packed_color border_color() const { return border_colour; }
    void set_border_color(packed_color c);

private:
    int border_size_ = 0;
    packed_color border_colour{0xff000000};
    grid_layout* layout_;
    std::vector<SP<control>> panes;
    std::vector<SP<border_control>> border_controls;
};
