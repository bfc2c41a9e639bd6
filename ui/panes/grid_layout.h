#pragma once
// How an editor window splits its area into panes: column and row
// boundaries as fractions of the size, and cells spanning ranges of them.
// The window keeps it and saves it with its state.

#include <string>
#include <vector>

#include "core/value.h"
#include "render/geometry.h"

struct grid_cell_bounds {
    int x0, y0, x1, y1;  // boundary indices
};

inline bool operator==(grid_cell_bounds a, grid_cell_bounds b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

class grid_layout {
public:
    // One cell over the whole area.
    grid_layout();

    void reset();
    // A value that does not read leaves the layout unchanged; a damaged one
    // (a cell outside the boundaries or inverted, boundaries out of order
    // or outside 0 to 1) is logged and leaves it unchanged too. An empty
    // cell list gives the default layout.
    void from_value(value const& v);
    value to_value() const;
    bool operator==(grid_layout const& other) const = default;

    std::vector<double> rows;
    std::vector<double> cols;
    std::vector<grid_cell_bounds> cells;
};

// The first broken rule of a layout (boundaries rising within 0 to 1, at
// least one cell, every cell inside the boundaries and not inverted), or
// empty for a sound one.
std::string check_grid_layout(grid_layout const& layout);
