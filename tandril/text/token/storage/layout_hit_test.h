#pragma once
// Hit testing: the text position nearest to a point of a layout. The walk
// goes over the blocks near the point, one block at a time, and each
// character boundary it places is a candidate: the row whose centre is
// nearest the point wins, and within it the nearest x (the later one on a
// tie).

#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "tandril/text/token/storage/layout_walk.h"

struct hit_test {
    enum mode_t : uint8_t {
        // Every row counts.
        any_row = 0,
        // Only rows that begin at or above the point.
        rows_from_above = 1,
        // Only rows whose centre lies below the point.
        rows_below = 2,
    };

    hit_test(double x, double y, mode_t mode) : x(x), y(y), mode(mode) {}

    double x;
    double y;
    mode_t mode;
    // With rows_from_above: a row counts from its top rather than from its
    // text below the top padding. The storage searches so again when a point
    // lies in the first row's padding, where no row's text begins above it.
    bool fallback = false;
    // The best candidate so far; best_position -1 while there is none.
    double best_centre = -DBL_MAX;
    double best_x = -DBL_MAX;
    int64_t best_position = -1;
};

// Lays out one block whose top row starts at y `top`, from its entry state,
// and offers its candidates to `hit`.
void hit_test_block(layout_params const& params, layout_run const* runs, size_t count, int64_t first_position,
                    layout_state const& entry, double top, hit_test* hit);
