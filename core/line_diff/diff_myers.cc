/*
 * Finds an edit path between two lists of effective lines by divide and conquer. Equal lines are
 * stripped from both ends of a range, a split point is found, and both parts are treated alike
 * until one side is empty and the rest of the other is marked changed. The split searches from
 * both corners at once and returns where the searches meet, or an estimated point when the cost
 * grows too high. Ranges are half-open positions in the effective arrays, which the index arrays
 * turn back into line indices for the marks.
 */
#include "core/line_diff/diff_myers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/line_diff/diff_prepare.h"

namespace zgit {
namespace {

constexpr int64_t snake_limit = 20;
constexpr int64_t heuristic_min_cost = 256;
// Below 65536 diagonals the cost limit is exactly 256, so the cost cut comes before the long-snake
// cut, which needs a cost above 256.
constexpr int64_t min_max_cost = 256;
constexpr int64_t heuristic_factor = 4;
constexpr int64_t beyond = std::numeric_limits<int64_t>::max();

// Lines before x and y form the low part, the others the high part. A minimal flag makes the
// search of that part exact, without estimated cuts.
struct split_point {
    int64_t x = 0;
    int64_t y = 0;
    bool low_minimal = false;
    bool high_minimal = false;
};

struct myers_search {
    uint64_t const* a;
    uint64_t const* c;
    int64_t const* index1;
    int64_t const* index2;
    char* changed1;
    char* changed2;
    // Holds the largest x reached on each diagonal d = x - y, and `backward` the smallest. Nested
    // ranges can share both arrays, since a split needs nothing from them once it has returned.
    int64_t* forward;   // indexed by diagonal
    int64_t* backward;  // indexed by diagonal
    int64_t max_cost;

    void compare_ranges(int64_t off1, int64_t lim1, int64_t off2, int64_t lim2, bool minimal);
    split_point split(int64_t off1, int64_t lim1, int64_t off2, int64_t lim2, bool minimal);
};

void myers_search::compare_ranges(int64_t off1, int64_t lim1, int64_t off2, int64_t lim2, bool minimal) {
    // The high half of each split loops here; only the low half recurses.
    for (;;) {
        while (off1 < lim1 && off2 < lim2 && a[off1] == c[off2]) ++off1, ++off2;
        while (off1 < lim1 && off2 < lim2 && a[lim1 - 1] == c[lim2 - 1]) --lim1, --lim2;
        if (off1 == lim1) {
            for (; off2 < lim2; ++off2) changed2[index2[off2]] = 1;
            return;
        }
        if (off2 == lim2) {
            for (; off1 < lim1; ++off1) changed1[index1[off1]] = 1;
            return;
        }
        split_point const s = split(off1, lim1, off2, lim2, minimal);
        compare_ranges(off1, s.x, off2, s.y, s.low_minimal);
        off1 = s.x;
        off2 = s.y;
        minimal = s.high_minimal;
    }
}

split_point myers_search::split(int64_t off1, int64_t lim1, int64_t off2, int64_t lim2, bool minimal) {
    int64_t* const f = forward;
    int64_t* const b = backward;
    int64_t const dmin = off1 - lim2, dmax = lim1 - off2;
    int64_t const fmid = off1 - off2, bmid = lim1 - lim2;
    // The parity of the path's cost equals that of the length difference. For 3 lines against 2 it
    // is odd, so the searches meet in the forward pass, while the backward one is a step behind.
    bool const odd = ((fmid - bmid) & 1) != 0;
    int64_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    f[fmid] = off1;
    b[bmid] = lim1;

    for (int64_t cost = 1;; ++cost) {
        bool good_snake = false;

        // The band widens by one diagonal, or narrows by one at the edge of the range, which keeps
        // the parity right for steps of 2. For 3 lines against 2 the diagonals run from -2 to 3:
        // cost 2 visits 2, 0 and -2, cost 3 visits 3, 1 and -1.
        if (fmin > dmin)
            f[--fmin - 1] = -1;
        else
            ++fmin;
        if (fmax < dmax)
            f[++fmax + 1] = -1;
        else
            --fmax;
        for (int64_t d = fmax; d >= fmin; d -= 2) {
            // Coming from d - 1 skips a line of side 1, coming from d + 1 a line of side 2; the
            // move that gets further wins.
            int64_t x = f[d - 1] >= f[d + 1] ? f[d - 1] + 1 : f[d + 1];
            int64_t const start = x;
            int64_t y = x - d;
            while (x < lim1 && y < lim2 && a[x] == c[y]) ++x, ++y;
            if (x - start > snake_limit) good_snake = true;
            f[d] = x;
            if (odd && bmin <= d && d <= bmax && b[d] <= x) return {x, y, true, true};
        }

        if (bmin > dmin)
            b[--bmin - 1] = beyond;
        else
            ++bmin;
        if (bmax < dmax)
            b[++bmax + 1] = beyond;
        else
            --bmax;
        for (int64_t d = bmax; d >= bmin; d -= 2) {
            int64_t x = b[d - 1] < b[d + 1] ? b[d - 1] : b[d + 1] - 1;
            int64_t const start = x;
            int64_t y = x - d;
            while (x > off1 && y > off2 && a[x - 1] == c[y - 1]) --x, --y;
            if (start - x > snake_limit) good_snake = true;
            b[d] = x;
            if (!odd && fmin <= d && d <= fmax && x <= f[d]) return {x, y, true, true};
        }

        if (minimal) continue;

        // A long snake past the heuristic cost: cut at the diagonal that has
        // come furthest, if it ends in a run of matches.
        if (good_snake && cost > heuristic_min_cost) {
            int64_t best = 0;
            split_point cut;
            for (int64_t d = fmax; d >= fmin; d -= 2) {
                int64_t const x = f[d], y = x - d;
                // Equals twice the smaller advance: 600 lines on side 1 and 500 on side 2 give
                // 1100 - 100 = 1000, too little at cost 300, where more than 1200 is needed.
                int64_t const v = (x - off1) + (y - off2) - (d > fmid ? d - fmid : fmid - d);
                if (v > heuristic_factor * cost && v > best && off1 + snake_limit <= x && x < lim1 &&
                    off2 + snake_limit <= y && y < lim2) {
                    // The bounds above guarantee 20 lines before the point, so the loop stays
                    // inside the range.
                    for (int64_t k = 1; a[x - k] == c[y - k]; ++k) {
                        if (k == snake_limit) {
                            best = v;
                            // The forward search has already crossed the low part at a known cost,
                            // so that part is searched exactly; the high part may be cut again.
                            cut = {x, y, true, false};
                            break;
                        }
                    }
                }
            }
            if (best > 0) return cut;
            for (int64_t d = bmax; d >= bmin; d -= 2) {
                int64_t const x = b[d], y = x - d;
                int64_t const v = (lim1 - x) + (lim2 - y) - (d > bmid ? d - bmid : bmid - d);
                if (v > heuristic_factor * cost && v > best && off1 < x && x <= lim1 - snake_limit && off2 < y &&
                    y <= lim2 - snake_limit) {
                    for (int64_t k = 0; a[x + k] == c[y + k]; ++k) {
                        if (k == snake_limit - 1) {
                            best = v;
                            cut = {x, y, false, true};
                            break;
                        }
                    }
                }
            }
            if (best > 0) return cut;
        }

        // Too costly: take the furthest-reaching point of either direction.
        if (cost >= max_cost) {
            int64_t fbest = -1, fx = -1;
            for (int64_t d = fmax; d >= fmin; d -= 2) {
                // A stored position can lie past the range, so it is pulled back along its
                // diagonal to the border.
                int64_t x = std::min(f[d], lim1), y = x - d;
                if (lim2 < y) x = lim2 + d, y = lim2;
                if (fbest < x + y) fbest = x + y, fx = x;
            }
            int64_t bbest = beyond, bx = beyond;
            for (int64_t d = bmax; d >= bmin; d -= 2) {
                int64_t x = std::max(off1, b[d]), y = x - d;
                if (y < off2) x = off2 + d, y = off2;
                if (x + y < bbest) bbest = x + y, bx = x;
            }
            // Picks the direction that has covered more ground. Both bests are x + y, so
            // subtracting x gives y.
            if ((lim1 + lim2) - bbest < fbest - (off1 + off2)) return {fx, fbest - fx, true, false};
            return {bx, bbest - bx, false, true};
        }
    }
}

}  // namespace

int diff_myers(diff_pair* pair, bool minimal) {
    diff_file& file1 = pair->file1;
    diff_file& file2 = pair->file2;
    int64_t const e1 = file1.effective_count, e2 = file2.effective_count;
    // One slot per diagonal from -e2 to e1, plus a sentinel at each end. With e1 = 4 and e2 = 3
    // that is 10: diagonals -4 to 5 take slots 0 to 9 forward and 10 to 19 backward.
    int64_t const diagonals = e1 + e2 + 3;
    diff_array<int64_t> vectors;
    if (!vectors.allocate(2 * diagonals + 2, false)) return -1;
    myers_search search{file1.effective_class.data(),
                        file2.effective_class.data(),
                        file1.effective_index.data(),
                        file2.effective_index.data(),
                        file1.changed,
                        file2.changed,
                        vectors.data() + e2 + 1,
                        vectors.data() + diagonals + e2 + 1,
                        std::max(min_max_cost, diff_sqrt_estimate(diagonals))};
    search.compare_ranges(0, e1, 0, e2, minimal);
    return 0;
}

}  // namespace zgit
