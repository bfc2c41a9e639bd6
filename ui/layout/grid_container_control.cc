#include "ui/layout/grid_container_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/ui_scale.h"
#include "ui/layout/wanted_size.h"

theme_class grid_container_control_class;

namespace {

void declare_grid_container_control() {
    ensure_theme_class(&control_class);
    grid_container_control_class.finalise();
}

theme_class_registration grid_container_control_registration(&grid_container_control_class,
                                                             "grid_container_control", &control_class,
                                                             &declare_grid_container_control);

// The sum of the first `count` sizes, never past the last.
double prefix_sum(std::vector<double> const& sizes, int count) {
    double sum = 0;
    for (int i = 0; i < count && i < static_cast<int>(sizes.size()); ++i) sum += sizes[i];
    return sum;
}

}  // namespace

grid_extent track_extent(std::vector<grid_track> const& tracks, std::vector<float> const& weights, double gap,
                         double margin) {
    std::size_t const n = tracks.size();
    double minimum = 2 * margin;
    for (grid_track const& t : tracks) minimum += t.minimum;
    if (n >= 2) minimum += static_cast<double>(n - 1) * gap;
    double total_weight = 0;
    for (float w : weights) total_weight += static_cast<double>(w);
    double need = 0;
    bool qualified = false;
    for (std::size_t i = 0; i < n && i < weights.size(); ++i) {
        double const w = weights[i];
        if (!(w > 0) || !(tracks[i].preferred > tracks[i].minimum)) continue;
        double const asked = (tracks[i].preferred - tracks[i].minimum) / (w / total_weight);
        need = qualified ? std::max(need, asked) : asked;
        qualified = true;
    }
    return {minimum, qualified ? minimum + need : minimum};
}

std::vector<double> distribute_track_sizes(std::vector<grid_track> const& tracks, std::vector<float> const& weights,
                                           double available, double half_gap) {
    std::size_t const n = tracks.size();
    std::vector<double> sizes(n);
    double used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double const f = n == 1 ? 0 : (i == 0 || i == n - 1) ? 1 : 2;
        sizes[i] = tracks[i].minimum + half_gap * f;
        used += sizes[i];
    }
    double extra = available - used;
    while (extra > 0) {
        float positive = 0;
        for (std::size_t i = 0; i < n && i < weights.size(); ++i) {
            if (weights[i] > 0) positive += weights[i];
        }
        if (positive == 0) break;
        double given = 0;
        for (std::size_t i = 0; i < n && i < weights.size(); ++i) {
            if (!(weights[i] > 0)) continue;
            float const share = weights[i] / positive;
            double portion = std::max(std::floor(extra * static_cast<double>(share)), 1.0);
            if (given + portion > extra) portion = extra - given;
            sizes[i] += portion;
            given += portion;
        }
        // A pass that hands out nothing would never end.
        if (given <= 0) break;
        extra -= given;
    }
    return sizes;
}

grid_container_control::grid_container_control(int rows, int columns)
    : row_weights(static_cast<std::size_t>(std::max(rows, 0)), 0.0f),
      column_weights(static_cast<std::size_t>(std::max(columns, 0)), 0.0f), inside_vspacing_(to_device_pixels(4)),
      inside_hspacing_(to_device_pixels(4)), outside_vspacing_(to_device_pixels(4)),
      outside_hspacing_(to_device_pixels(4)) {}

grid_container_control::~grid_container_control() = default;

void grid_container_control::add_child(control* child, int row, int column, int flags) {
    cells.push_back({child, column, row, column + 1, row + 1, flags});
    control::add_child(child);
    set_needs_layout();
}

void grid_container_control::remove_child(control* child) {
    auto const found = std::find_if(cells.begin(), cells.end(), [child](grid_cell const& c) { return c.child == child; });
    if (found != cells.end()) cells.erase(found);
    control::remove_child(child);
    set_needs_layout();
}

control* grid_container_control::child_at(int row, int column) const {
    for (grid_cell const& c : cells) {
        if (c.row == row && c.column == column) return c.child;
    }
    return nullptr;
}

void grid_container_control::set_inside_spacing(double logical) {
    inside_vspacing_ = inside_hspacing_ = to_device_pixels(logical);
}
void grid_container_control::set_outside_spacing(double logical) {
    outside_vspacing_ = outside_hspacing_ = to_device_pixels(logical);
}
void grid_container_control::set_inside_vspacing(double logical) { inside_vspacing_ = to_device_pixels(logical); }
void grid_container_control::set_inside_hspacing(double logical) { inside_hspacing_ = to_device_pixels(logical); }
void grid_container_control::set_outside_vspacing(double logical) { outside_vspacing_ = to_device_pixels(logical); }
void grid_container_control::set_outside_hspacing(double logical) { outside_hspacing_ = to_device_pixels(logical); }

void grid_container_control::measure_tracks(std::vector<grid_track>* rows, std::vector<grid_track>* columns) {
    double const s = ui_scale();
    rows->assign(row_weights.size(), {});
    columns->assign(column_weights.size(), {});
    for (grid_cell const& cell : cells) {
        size_constraints_answer const answer = cell.child->size_constraints(0, 0);
        vec2 const minimum = pixel_ceil(s, usable_size(answer.minimum));
        vec2 const preferred = pixel_ceil(s, usable_size(answer.preferred));
        for (int r = std::max(cell.row, 0); r < cell.row_end && r < static_cast<int>(rows->size()); ++r) {
            (*rows)[r].minimum = std::max((*rows)[r].minimum, minimum.y);
            (*rows)[r].preferred = std::max((*rows)[r].preferred, preferred.y);
        }
        for (int c = std::max(cell.column, 0); c < cell.column_end && c < static_cast<int>(columns->size()); ++c) {
            (*columns)[c].minimum = std::max((*columns)[c].minimum, minimum.x);
            (*columns)[c].preferred = std::max((*columns)[c].preferred, preferred.x);
        }
    }
}

size_constraints_answer grid_container_control::size_constraints(double, double) {
    double const s = ui_scale();
    double const mx = pixel_round(s, outside_hspacing_), my = pixel_round(s, outside_vspacing_);
    double const gx = pixel_round(s, inside_hspacing_ * 0.5), gy = pixel_round(s, inside_vspacing_ * 0.5);
    std::vector<grid_track> rows, columns;
    measure_tracks(&rows, &columns);
    grid_extent const width = track_extent(columns, column_weights, 2 * gx, mx);
    grid_extent const height = track_extent(rows, row_weights, 2 * gy, my);
    double const inf = std::numeric_limits<double>::infinity();
    return {pixel_ceil(s, vec2{width.minimum, height.minimum}), {inf, inf},
            pixel_ceil(s, vec2{width.preferred, height.preferred})};
}

void grid_container_control::layout() {
    double const s = ui_scale();
    double const mx = pixel_round(s, outside_hspacing_), my = pixel_round(s, outside_vspacing_);
    double const gx = pixel_round(s, inside_hspacing_ * 0.5), gy = pixel_round(s, inside_vspacing_ * 0.5);
    std::vector<grid_track> rows, columns;
    measure_tracks(&rows, &columns);
    rect const b = bounds();
    std::vector<double> const row_sizes = distribute_track_sizes(rows, row_weights, b.y1 - 2 * my, gy);
    std::vector<double> const column_sizes = distribute_track_sizes(columns, column_weights, b.x1 - 2 * mx, gx);
    int const row_count = static_cast<int>(rows.size()), column_count = static_cast<int>(columns.size());

    for (grid_cell const& cell : cells) {
        double x0 = mx + prefix_sum(column_sizes, cell.column);
        double x1 = mx + prefix_sum(column_sizes, cell.column_end);
        double y0 = my + prefix_sum(row_sizes, cell.row);
        double y1 = my + prefix_sum(row_sizes, cell.row_end);
        if (cell.column != 0) x0 += gx;
        if (cell.row != 0) y0 += gy;
        if (cell.column_end != column_count) x1 -= gx;
        if (cell.row_end != row_count) y1 -= gy;

        size_constraints_answer const answer = cell.child->size_constraints(0, 0);
        vec2 const minimum = usable_size(answer.minimum);
        // An unbounded (or unusable) maximum fills the cell.
        double const max_w = std::isfinite(answer.maximum.x) && answer.maximum.x >= 0 ? answer.maximum.x : x1 - x0;
        double const max_h = std::isfinite(answer.maximum.y) && answer.maximum.y >= 0 ? answer.maximum.y : y1 - y0;
        if (x1 - x0 > max_w) {
            if (!(cell.flags & grid_align_left)) x0 += (cell.flags & grid_align_right) ? x1 - x0 - max_w : (x1 - x0 - max_w) / 2;
            x1 = x0 + max_w;
        }
        if (y1 - y0 > max_h) {
            if (!(cell.flags & grid_align_top)) y0 += (cell.flags & grid_align_bottom) ? y1 - y0 - max_h : (y1 - y0 - max_h) / 2;
            y1 = y0 + max_h;
        }
        if (x1 - x0 < minimum.x) x1 = x0 + minimum.x;
        if (y1 - y0 < minimum.y) y1 = y0 + minimum.y;
        cell.child->set_frame(pixel_round_out(s, rect{x0, y0, x1, y1}));
    }
}

void grid_container_control::child_size_changed(control*) {
    rect const f = frame();
    if (f.x1 - f.x0 != 0 || f.y1 - f.y0 != 0) set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void grid_container_control::on_scale_changed(double) {
    if (parent()) parent()->child_size_changed(this);
}
