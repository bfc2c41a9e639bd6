#pragma once
// Children in the cells of a fixed grid. Rows and columns take the largest
// minimum of their children; spare room goes to rows and columns by weight;
// a child with a smaller maximum sits in its cell by its alignment flags.
// Nothing is kept between calls: every query measures the children anew.

#include <vector>

#include "ui/control/control.h"

extern theme_class grid_container_control_class;

enum grid_alignment : int { grid_align_top = 1, grid_align_bottom = 2, grid_align_left = 4, grid_align_right = 8 };

struct grid_cell {
    control* child;
    int column, row;
    int column_end, row_end;  // exclusive
    int flags;
};

struct grid_track {
    double minimum = 0;
    double preferred = 0;
};

// The minimum and preferred length of one axis.
struct grid_extent {
    double minimum;
    double preferred;
};
grid_extent track_extent(std::vector<grid_track> const& tracks, std::vector<float> const& weights, double gap,
                         double margin);
// Each track's length in the available length, the spare handed out by
// weight in whole pixels.
std::vector<double> distribute_track_sizes(std::vector<grid_track> const& tracks, std::vector<float> const& weights,
                                           double available, double half_gap);

class grid_container_control : public control {
public:
    grid_container_control(int rows, int columns);
    ~grid_container_control() override;

    ::theme_class* theme_class() const override { return &grid_container_control_class; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control*) override;
    void layout() override;
    bool clips_content() override { return false; }
    void on_scale_changed(double) override;

    void add_child(control* child, int row, int column, int flags);
    void remove_child(control* child);
    control* child_at(int row, int column) const;

    virtual void set_inside_spacing(double logical);
    virtual void set_outside_spacing(double logical);
    virtual void set_inside_vspacing(double logical);
    virtual void set_inside_hspacing(double logical);
    virtual void set_outside_vspacing(double logical);
    virtual void set_outside_hspacing(double logical);
    // The spacings in device pixels.
    double inside_vspacing() const { return inside_vspacing_; }
    double inside_hspacing() const { return inside_hspacing_; }
    double outside_vspacing() const { return outside_vspacing_; }
    double outside_hspacing() const { return outside_hspacing_; }

    std::vector<float> row_weights;
    std::vector<float> column_weights;

private:
    void measure_tracks(std::vector<grid_track>* rows, std::vector<grid_track>* columns);

    double inside_vspacing_;
    double inside_hspacing_;
    double outside_vspacing_;
    double outside_hspacing_;
    std::vector<grid_cell> cells;
};
