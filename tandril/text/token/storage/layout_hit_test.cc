#include "tandril/text/token/storage/layout_hit_test.h"

#include <algorithm>
#include <cmath>

namespace {

class hit_test_observer : public layout_observer {
public:
    hit_test_observer(layout_params const& params, double top, hit_test* hit) : params(params), top(top), hit(*hit) {}

    // Every cluster boundary is offered by its x alone.
    double nearest_boundary_x() const override { return hit.x; }

    void unit(layout_unit const& u) override {
        switch (u.kind) {
        case layout_unit::cluster:
            offer(u.left_top, u.left_x, u.begin);
            offer(u.right_top, u.right_x, u.end);
            break;
        case layout_unit::line_break:
            offer(u.left_top, u.left_x, u.begin);
            if (hit.mode == hit_test::any_row) offer(u.right_top, u.right_x, u.end);
            break;
        case layout_unit::fold_marker:
            offer(u.left_top, u.left_x, u.begin);
            offer(u.right_top, u.right_x, u.end);
            break;
        case layout_unit::phantom: {
            double const band_top = top + u.band_top;
            if (hit.mode == hit_test::any_row && band_top <= hit.y && hit.y < band_top + u.band_height) {
                hit.best_x = hit.x;
                hit.best_centre = hit.y;
                hit.best_position = u.begin;
            }
            break;
        }
        }
    }

private:
    void offer(double row_top, double x, int64_t position) {
        double const row = top + row_top;
        double const centre = row + params.padding_top + params.base_line_height / 2;
        double const text_top = hit.fallback ? row : row + params.padding_top;
        if (hit.mode == hit_test::rows_from_above && hit.y < text_top - 1) return;
        if (hit.mode == hit_test::rows_below && centre <= hit.y) return;
        if (!(std::fabs(centre - hit.y) < std::fabs(hit.best_centre - hit.y) + 0.001)) return;
        if (std::fabs(centre - hit.best_centre) > 0.001) {
            hit.best_centre = centre;
            hit.best_x = -DBL_MAX;
        }
        if (std::fabs(x - hit.x) <= std::fabs(hit.best_x - hit.x)) {
            hit.best_x = x;
            hit.best_position = position;
        }
    }

    layout_params const& params;
    double top;
    hit_test& hit;
};

// Whether nothing placed on a row starting at `row_top` or below can beat the
// best candidate: rows only go down, so their centres only move away, and a
// phantom's band starts no higher than its row's top plus the top padding.
bool beyond_every_candidate(layout_params const& params, hit_test const& hit, double row_top) {
    double const text_top = hit.fallback ? row_top : row_top + params.padding_top;
    if (hit.mode == hit_test::rows_from_above && hit.y < text_top - 1) return true;
    if (hit.best_position < 0 || row_top + std::min(params.padding_top, 0.0) <= hit.y) return false;
    double const centre = row_top + params.padding_top + params.base_line_height / 2;
    return centre - hit.y >= std::fabs(hit.best_centre - hit.y) + 0.001;
}

}  // namespace

void hit_test_block(layout_params const& params, layout_run const* runs, size_t count, int64_t first_position,
                    layout_state const& entry, double top, hit_test* hit) {
    hit_test_observer observer(params, top, hit);
    layout_walker walker(params, entry, first_position, &observer);
    // The rest of a long block is not laid out once its rows are past the point.
    for (size_t i = 0; i < count && !beyond_every_candidate(params, *hit, top + walker.y()); ++i)
        walker.step(runs[i]);
}
