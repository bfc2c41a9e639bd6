#include "tandril/text/token/storage/layout_hit_test.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class hit_test_observer : public layout_observer {
public:
    hit_test_observer(layout_params const& params, double top, hit_test* hit) : params(params), top(top), hit(*hit) {}

    // Whether a row whose top lies in [from, to], block-relative, was
    // offered since the call.
    void watch_rows(double from, double to) {
        watch_from = from;
        watch_to = to;
        watched_row_offered = false;
    }
    bool watched_row_was_offered() const { return watched_row_offered; }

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
        if (watch_from <= row_top && row_top <= watch_to) watched_row_offered = true;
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
    double watch_from = DBL_MAX;
    double watch_to = -DBL_MAX;
    bool watched_row_offered = false;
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

// Rows only go down, at least a base line height at a time. A row whose
// top T lies that and `clear_margin` below a row's top, with the point at or
// below T's text top, has its centre nearer the point than that row's by
// more than the offers' tolerance, and phantom bands above T end above the
// point: once a row like T is offered, the rows above it cannot matter.
constexpr double clear_margin = 0.01;

// The walk at the start of the last row that a row further down, though
// still not below the point, outdoes; `skipped_to` is the top of that row
// and `first_run` the run it starts at. Where no row lies that far below,
// the walk from the block's start.
struct resumed_walk {
    layout_walker walker;
    size_t first_run = 0;
    double skipped_to = -DBL_MAX;
};

resumed_walk walk_past_outdone_rows(layout_params const& params, layout_run const* runs, size_t count,
                                    int64_t first_position, layout_state const& entry, double lowest_top) {
    layout_walker scout(params, entry, first_position);
    // The walk at each run that starts a new row top, while tops stay at
    // or above the lowest one that can outdo the rows above it.
    std::vector<resumed_walk> row_starts;
    for (size_t i = 0; i < count && scout.y() <= lowest_top; ++i) {
        if (row_starts.empty() || row_starts.back().skipped_to != scout.y()) row_starts.push_back({scout, i, scout.y()});
        scout.step(runs[i]);
    }
    if (row_starts.empty()) return {scout, 0, -DBL_MAX};
    double const last_top = row_starts.back().skipped_to;
    for (size_t i = row_starts.size(); i-- > 0;)
        if (row_starts[i].skipped_to + params.base_line_height + clear_margin <= last_top && row_starts[i].first_run > 0)
            return row_starts[i];
    return row_starts.front();
}

void offer_from(layout_walker walker, size_t first_run, layout_params const& params, layout_run const* runs,
                size_t count, double top, hit_test* hit, hit_test_observer* observer) {
    walker.observe(observer);
    // The rest of a long block is not laid out once its rows are past the point.
    for (size_t i = first_run; i < count && !beyond_every_candidate(params, *hit, top + walker.y()); ++i)
        walker.step(runs[i]);
}

}  // namespace

void hit_test_block(layout_params const& params, layout_run const* runs, size_t count, int64_t first_position,
                    layout_state const& entry, double top, hit_test* hit) {
    hit_test_observer observer(params, top, hit);
    double const lowest_top = hit->y - top - std::max(params.padding_top, 0.0);
    resumed_walk const resumed = walk_past_outdone_rows(params, runs, count, first_position, entry, lowest_top);
    if (resumed.first_run == 0) {
        offer_from(layout_walker(params, entry, first_position), 0, params, runs, count, top, hit, &observer);
        return;
    }
    // Skipped rows are outdone only once a row low enough is offered.
    hit_test const before = *hit;
    observer.watch_rows(resumed.skipped_to + params.base_line_height + clear_margin, lowest_top);
    offer_from(resumed.walker, resumed.first_run, params, runs, count, top, hit, &observer);
    if (observer.watched_row_was_offered()) return;
    *hit = before;
    offer_from(layout_walker(params, entry, first_position), 0, params, runs, count, top, hit, &observer);
}
