#include "tandril/text/token/storage/layout_hit_test.h"

#include <cmath>

namespace {

class hit_test_observer : public layout_observer {
public:
    hit_test_observer(layout_params const& params, double top, hit_test* hit) : params(params), top(top), hit(*hit) {}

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

}  // namespace

void hit_test_block(layout_params const& params, layout_run const* runs, size_t count, int64_t first_position,
                    layout_state const& entry, double top, hit_test* hit) {
    hit_test_observer observer(params, top, hit);
    layout_walker walker(params, entry, first_position, &observer);
    for (size_t i = 0; i < count; ++i) walker.step(runs[i]);
}
