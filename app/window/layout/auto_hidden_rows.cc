/*
 * Shifts the row boundaries on a hide and undoes that on a reveal. hide keeps the rows from before
 * and after its move; reveal and unmoved trust the saved ones only while the layout still equals
 * the moved ones.
 */
#include "app/window/layout/auto_hidden_rows.h"

#include <algorithm>

namespace {

// Each boundary index at the top of some cell, once.
std::vector<int> top_rows(grid_layout const& layout) {
    std::vector<int> out;
    for (grid_cell_bounds const& cell : layout.cells) {
        if (std::find(out.begin(), out.end(), cell.y0) == out.end()) out.push_back(cell.y0);
    }
    return out;
}

void shift_rows(grid_layout* layout, auto_hide_change const& change, double sign) {
    if (change.window_height <= 0 || (!change.menu && !change.status)) return;
    for (int index : top_rows(*layout)) {
        if (index < 0 || size_t(index) >= layout->rows.size()) continue;
        double& r = layout->rows[size_t(index)];
        if (r <= 0) continue;
        // Menu 20 of 1000 takes 0.5 to 0.51, but the reverse gives 0.51 - 0.02 x 0.49 = 0.5002,
        // hence the saved rows.
        double const m = (change.menu ? change.menu_height / change.window_height * (1 - r) : 0) +
                         (change.status ? change.status_height / change.window_height * r : 0);
        r += sign * m;
    }
}

}  // namespace

void auto_hidden_rows::hide(grid_layout* layout, auto_hide_change const& change) {
    // A second hide before the reveal keeps the first rows, so one reveal undoes both.
    if (saved_.empty()) saved_ = layout->rows;
    shift_rows(layout, change, 1);
    moved_ = layout->rows;
}

void auto_hidden_rows::reveal(grid_layout* layout, auto_hide_change const& change) {
    if (!saved_.empty() && layout->rows == moved_) {
        layout->rows = saved_;
    } else {
        shift_rows(layout, change, -1);
    }
    saved_.clear();
    moved_.clear();
}

grid_layout auto_hidden_rows::unmoved(grid_layout const& layout) const {
    grid_layout out = layout;
    if (!saved_.empty() && layout.rows == moved_) out.rows = saved_;
    return out;
}
