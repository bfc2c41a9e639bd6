#include "tandril/text/token/storage/layout_hit_test.h"

#include <cmath>

namespace {

class hit_test_observer : public LayoutObserver {
public:
    hit_test_observer(LayoutParams const& params, double top, HitTest* hit) : params(params), top(top), hit(*hit) {}

    void unit(LayoutUnit const& u) override {
        switch (u.kind) {
        case LayoutUnit::cluster:
            offer(u.left_top, u.left_x, u.begin);
            offer(u.right_top, u.right_x, u.end);
            break;
        case LayoutUnit::line_break:
            offer(u.left_top, u.left_x, u.begin);
            if (hit.mode == HitTest::any_row) offer(u.right_top, u.right_x, u.end);
            break;
        case LayoutUnit::fold_marker:
            offer(u.left_top, u.left_x, u.begin);
            offer(u.right_top, u.right_x, u.end);
            break;
        case LayoutUnit::phantom: {
            double const band_top = top + u.band_top;
            if (hit.mode == HitTest::any_row && band_top <= hit.y && hit.y < band_top + u.band_height) {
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
        if (hit.mode == HitTest::rows_from_above && hit.y < text_top - 1) return;
        if (hit.mode == HitTest::rows_below && centre <= hit.y) return;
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

    LayoutParams const& params;
    double top;
    HitTest& hit;
};

}  // namespace

void hit_test_block(LayoutParams const& params, LayoutRun const* runs, size_t count, int64_t first_position,
                    LayoutState const& entry, double top, HitTest* hit) {
    hit_test_observer observer(params, top, hit);
    LayoutWalker walker(params, entry, first_position, &observer);
    for (size_t i = 0; i < count; ++i) walker.step(runs[i]);
}
