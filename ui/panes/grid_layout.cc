/*
 * Converts a pane layout to and from a value and checks its rules. from_value reads all three
 * members into temporaries, tests them and only then moves them in, so no rejected value leaves
 * the layout half changed. The members are public and can be written directly, so
 * check_grid_layout applies the same tests to a finished layout and names the first that fails.
 */
#include "ui/panes/grid_layout.h"

#include <sstream>

#include "core/log.h"
#include "render/geometry_ops.h"
#include "render/value_conversions.h"

namespace {

bool read_numbers(value const& object, char const* key, std::vector<double>* out) {
    value_array const* items = nullptr;
    if (!object.get_array_member(key, &items)) return false;
    std::vector<double> numbers;
    for (value const& v : *items) {
        double d = 0;
        if (!v.is_number() || !v.copy_to(&d)) return false;
        numbers.push_back(d);
    }
    *out = std::move(numbers);
    return true;
}

bool read_cells(value const& object, std::vector<grid_cell_bounds>* out) {
    value_array const* items = nullptr;
    if (!object.get_array_member("cells", &items)) return false;
    std::vector<grid_cell_bounds> cells;
    for (value const& v : *items) {
        int_rect r;
        if (!from_value(v, &r)) return false;
        cells.push_back({r.p0.x, r.p0.y, r.p1.x, r.p1.y});
    }
    *out = std::move(cells);
    return true;
}

// Equal neighbours pass: {0, 0.5, 0.5, 1} is accepted, while {0, 0.6, 0.4, 1} fails at the third
// item. The range test is negated so that NaN, for which both comparisons are false, fails too.
bool ordered_fractions(std::vector<double> const& boundaries) {
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        if (!(boundaries[i] >= 0 && boundaries[i] <= 1)) return false;
        if (i > 0 && boundaries[i] < boundaries[i - 1]) return false;
    }
    return true;
}

// Cell numbers index boundaries, not the spaces between them. With three column boundaries x1 may
// be 2 but not 3, and x0 must be smaller, so a cell spans at least one space.
bool cell_fits(grid_cell_bounds c, std::size_t columns, std::size_t rows) {
    auto const inside = [](int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; };
    return inside(c.x0, columns) && inside(c.x1, columns) && inside(c.y0, rows) && inside(c.y1, rows) &&
           c.x0 < c.x1 && c.y0 < c.y1;
}

value numbers_value(std::vector<double> const& numbers) {
    value_array items;
    for (double d : numbers) items.push_back(value::make_double(d));
    return value(std::move(items));
}

}  // namespace

grid_layout::grid_layout() { reset(); }

void grid_layout::reset() {
    rows = {0, 1};
    cols = {0, 1};
    cells = {{0, 0, 1, 1}};
}

void grid_layout::from_value(value const& v) {
    std::vector<double> new_rows, new_cols;
    std::vector<grid_cell_bounds> new_cells;
    if (!read_numbers(v, "rows", &new_rows) || !read_numbers(v, "cols", &new_cols) || !read_cells(v, &new_cells)) {
        return;
    }
    // Comes before the boundary tests, so a value without cells resets the layout even when its
    // rows or cols are out of order.
    if (new_cells.empty()) {
        reset();
        return;
    }
    if (!ordered_fractions(new_rows) || !ordered_fractions(new_cols)) {
        CORVANE_LOG_HERE << "invalid boundaries: rows and cols must rise from 0 to 1";
        return;
    }
    // With at least one cell this also demands two boundaries each way, as x0 < x1 and both must
    // be valid indices.
    for (grid_cell_bounds const& c : new_cells) {
        if (cell_fits(c, new_cols.size(), new_rows.size())) continue;
        std::ostringstream text;
        text << int_rect{{c.x0, c.y0}, {c.x1, c.y1}};
        CORVANE_LOG_HERE << "invalid cell: " << text.str();
        return;
    }
    rows = std::move(new_rows);
    cols = std::move(new_cols);
    cells = std::move(new_cells);
}

std::string check_grid_layout(grid_layout const& layout) {
    if (layout.rows.size() < 2 || layout.cols.size() < 2) return "fewer than two row or column boundaries";
    if (!ordered_fractions(layout.rows)) return "row boundaries out of order or outside 0 to 1";
    if (!ordered_fractions(layout.cols)) return "column boundaries out of order or outside 0 to 1";
    if (layout.cells.empty()) return "no cells";
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        if (!cell_fits(layout.cells[i], layout.cols.size(), layout.rows.size())) {
            return "cell " + std::to_string(i) + " outside the boundaries or inverted";
        }
    }
    return {};
}

value grid_layout::to_value() const {
    value result;
    value_map& object = result.set_object();
    object.emplace("rows", numbers_value(rows));
    object.emplace("cols", numbers_value(cols));
    value_array items;
    // The global to_value must be qualified, since the member of the same name hides it here.
    for (grid_cell_bounds const& c : cells) items.push_back(::to_value(int_rect{{c.x0, c.y0}, {c.x1, c.y1}}));
    object.emplace("cells", value(std::move(items)));
    return result;
}
