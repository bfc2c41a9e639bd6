/*
 * Places panes in the layout's cells, fills the gaps with border strips and offers drag handles on
 * the inner boundaries. Pane i belongs to cell i, and cell_rect turns a cell's boundary fractions
 * into the frame that panes, strips and handles are all derived from. A drag starts from a handle
 * id made by add_split_handles, which split_drag resolves to a fraction inside the layout. The
 * layout is not owned and must stay alive while the control uses it.
 */
#include "ui/panes/grid_layout_control.h"

#include <algorithm>

#include "render/ui_scale.h"
#include "ui/drag/drag_resizer.h"
#include "ui/drag/resize_handle.h"

theme_class grid_layout_control_class;

namespace {

void declare_grid_layout_control() {
    ensure_theme_class(&control_class);
    add_property_impl("border_size", &grid_layout_control::border_size, &grid_layout_control::set_border_size, 0,
                      &grid_layout_control_class);
    add_property_impl("border_color", &grid_layout_control::border_color, &grid_layout_control::set_border_color,
                      packed_color{0xff000000}, &grid_layout_control_class);
    grid_layout_control_class.finalise();
}

theme_class_registration grid_layout_control_registration(&grid_layout_control_class, "grid_layout_control",
                                                          &control_class, &declare_grid_layout_control);

bool is_last(int index, std::vector<double> const& boundaries) {
    return index == static_cast<int>(boundaries.size()) - 1;
}

}  // namespace

grid_layout_control::grid_layout_control(grid_layout* layout) : layout_(layout) {}

grid_layout_control::~grid_layout_control() = default;

void grid_layout_control::set_border_size(int size) {
    if (size == border_size_) return;
    border_size_ = size;
    set_needs_layout();
    invalidate();
}

void grid_layout_control::set_border_color(packed_color c) {
    if (c == border_colour) return;
    border_colour = c;
    invalidate();
}

// Each side that is not on an outer boundary gives up half the border. With width 800, cols {0,
// 0.5, 1}, border 4 and scale 1 the left cell ends at 398 and the right one starts at 402, a gap
// of 4.
rect grid_layout_control::cell_rect(grid_cell_bounds const& cell, double width, double height, double border,
                                    double scale) const {
    std::vector<double> const& rows = layout_->rows;
    std::vector<double> const& cols = layout_->cols;
    rect r = pixel_floor(scale, rect{width * cols[cell.x0], height * rows[cell.y0], width * cols[cell.x1],
                                     height * rows[cell.y1]});
    double const half = border / 2;
    if (cell.x0 != 0) r.x0 += half;
    if (cell.y0 != 0) r.y0 += half;
    if (!is_last(cell.x1, cols)) r.x1 -= half;
    if (!is_last(cell.y1, rows)) r.y1 -= half;
    return pixel_floor(scale, r);
}

void grid_layout_control::add_pane(control* pane) {
    add_child(pane);
    std::size_t const index = panes.size();
    panes.emplace_back(pane);
    // A pane beyond the last cell is kept but gets no frame until the layout has a cell for it.
    if (index < layout_->cells.size()) {
        rect const b = bounds();
        double const s = ui_scale();
        pane->set_frame(cell_rect(layout_->cells[index], b.x1, b.y1, pixel_round(s, border_size_), s));
    }
}

void grid_layout_control::remove_pane(control* pane) {
    auto const found = std::find_if(panes.begin(), panes.end(), [pane](SP<control> const& p) { return p.get() == pane; });
    if (found == panes.end()) return;
    // Holds the pane while it leaves the list, so it is still alive for remove_child. Later panes
    // move down one index and take the preceding cell at the next layout.
    SP<control> const keep = *found;
    panes.erase(found);
    remove_child(pane);
}

void grid_layout_control::layout() {
    rect const b = bounds();
    double const s = ui_scale();
    double const g = pixel_round(s, border_size_);
    std::vector<grid_cell_bounds> const& cells = layout_->cells;
    for (std::size_t i = 0; i < panes.size() && i < cells.size(); ++i) {
        panes[i]->set_frame(cell_rect(cells[i], b.x1, b.y1, g, s));
    }
    std::vector<rect> strips;
    if (border_size_ >= 1) {
        for (grid_cell_bounds const& cell : cells) {
            rect const r = cell_rect(cell, b.x1, b.y1, g, s);
            bool const last_row = is_last(cell.y1, layout_->rows);
            // The right strip also fills the corner below it, and the bottom strip stops at the
            // cell's right side. In an evenly split 2 by 2 layout of 800 by 600 with border 4, the
            // first cell gives {398, 0, 402, 302} and {0, 298, 398, 302}, which do not overlap.
            if (!is_last(cell.x1, layout_->cols)) strips.push_back({r.x1, r.y0, r.x1 + g, r.y1 + (last_row ? 0 : g)});
            if (!last_row) strips.push_back({r.x0, r.y1, r.x1, r.y1 + g});
        }
    }
    // Strip controls are replaced only when their number changes; otherwise the old ones get new
    // frames and colour below.
    if (strips.size() != border_controls.size()) {
        for (SP<border_control> const& old : border_controls) remove_child(old.get());
        border_controls.clear();
        for (std::size_t i = 0; i < strips.size(); ++i) {
            border_controls.emplace_back(new border_control(border_colour));
            add_child(border_controls.back().get());
        }
    }
    for (std::size_t i = 0; i < strips.size(); ++i) {
        border_controls[i]->set_frame(strips[i]);
        border_controls[i]->set_color(border_colour);
    }
}

void grid_layout_control::add_split_handles(std::vector<split_handle>* out) const {
    rect const b = bounds();
    double const w = b.x1, h = b.y1;
    std::vector<double> const& rows = layout_->rows;
    std::vector<double> const& cols = layout_->cols;
    for (std::size_t i = 0; i < layout_->cells.size(); ++i) {
        grid_cell_bounds const& cell = layout_->cells[i];
        // Border 0 puts r on the boundary itself, so the handle is centred there whatever the
        // border size.
        rect const r = cell_rect(cell, w, h, 0, 1);
        int const id = static_cast<int>(2 * i);
        if (!is_last(cell.x1, cols)) {
            // The limits lie 50 units after the cell's start and 50 before the next boundary. At
            // width 800 with cols {0, 0.5, 1} they are 0.0625 and 0.9375, so both bits are set:
            // 24. At width 80 they are 0.625 and 0.375, 0.5 meets neither test, and no handle is
            // made.
            double const m = cols[cell.x0] + 50 / w, big_m = cols[cell.x1 + 1] - 50 / w, c = cols[cell.x1];
            if (c >= m || c <= big_m) {
                out->push_back({{r.x1 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2}, id, (c > m ? 8 : 0) + (c < big_m ? 16 : 0)});
            }
        }
        if (!is_last(cell.y1, rows)) {
            double const m = rows[cell.y0] + 50 / h, big_m = rows[cell.y1 + 1] - 50 / h, d = rows[cell.y1];
            if (d >= m || d <= big_m) {
                out->push_back(
                    {{r.x0 - 2, r.y1 - 2, r.x1 + 2, r.y1 + 2}, id + 1, (d > m ? 32 : 0) + (d < big_m ? 64 : 0)});
            }
        }
    }
}

// The id must be one that add_split_handles gives now, because the boundary at index + 1 is read.
// The target points into the layout's vector and holds only until that vector is replaced or
// resized. At length 800 the factor is 0.00125, so 80 units of travel move the fraction by 0.1;
// boundary 1 of {0, 0.3, 0.6, 1} snaps to 1/3.
split_drag_range grid_layout_control::split_drag(int id) const {
    grid_cell_bounds const& cell = layout_->cells[static_cast<std::size_t>(id / 2)];
    rect const b = bounds();
    bool const horizontal = id % 2 == 0;
    std::vector<double>& boundaries = horizontal ? layout_->cols : layout_->rows;
    int const index = horizontal ? cell.x1 : cell.y1;
    int const start = horizontal ? cell.x0 : cell.y0;
    double const length = horizontal ? b.x1 : b.y1;
    return {&boundaries[static_cast<std::size_t>(index)],
            horizontal,
            boundaries[static_cast<std::size_t>(start)] + 50 / length,
            boundaries[static_cast<std::size_t>(index) + 1] - 50 / length,
            1 / length,
            static_cast<double>(index) / static_cast<double>(boundaries.size() - 1)};
}

void grid_layout_control::add_resize_handles(std::vector<resize_handle>* out, vec2, rect) {
    std::vector<split_handle> splits;
    add_split_handles(&splits);
    for (split_handle const& split : splits) {
        resize_handle handle;
        handle.area = split.area;
        handle.owner = SP<control>(this);
        handle.cursor = split.cursor;
        handle.id = split.id;
        out->push_back(std::move(handle));
    }
}

SP<drag_handler> grid_layout_control::create_resize_drag(int id, input_event const& start) {
    // The layout may have been replaced since the handles were collected.
    std::vector<split_handle> splits;
    add_split_handles(&splits);
    // This test also keeps split_drag from indexing past the cells or boundaries.
    if (std::none_of(splits.begin(), splits.end(), [id](split_handle const& s) { return s.id == id; })) return {};
    split_drag_range const r = split_drag(id);
    return SP<drag_handler>(
        new drag_resizer(start, r.target, this, r.horizontal, r.minimum, r.maximum, r.factor, r.snap));
}
