/*
 * Works out where each tab of a strip sits, from the natural widths, the overlap between
 * neighbours and either a plain available width or a scrolled view. The setters compute nothing: a
 * change that matters clears the slots, and the next slot() call works them all out again.
 * compute() shares out the room when no view is set or the tabs fit into it, and otherwise folds
 * tabs into stacks at the view's ends. The sharing is done by grow_toward_limits(), which never
 * shrinks a tab.
 */
#include "ui/tabs/tab_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "render/ui_scale.h"

namespace {

constexpr double tiny = 1e-10;
constexpr double sin_15_degrees = 0.25881904510252074;
constexpr double radians_per_depth = 0.2617993877991494;  // 15 degrees

// Doubles of any size (or NaN) into the int range, toward zero.
int truncate_to_int(double v) {
    if (!(v == v)) return 0;
    constexpr double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // The clamp comes before the cast, since casting a double outside the int range is undefined.
    return static_cast<int>(std::clamp(std::trunc(v), low, high));
}

}  // namespace

double tab_stack_step() { return to_device_pixels(24); }

// At scale 1, depths 0, 2 and 6 give 0, 12 and 24; deeper tabs add nothing, as the sine peaks at
// 90 degrees.
double tab_stack_offset(int depth) {
    return tab_stack_step() * std::sin(std::min(depth, 6) * radians_per_depth);
}

// Raises the values below their limits in equal steps, each the smallest room left, until their
// sum is total or no room is left. {10, 10, 10} with limits {12, 20, 20} and total 45 becomes {12,
// 12, 12}, then shares the last 9 as 5 and 4, giving {12, 17, 16}.
void grow_toward_limits(std::vector<int>& values, std::vector<int> const& limits, int total) {
    std::size_t const n = std::min(values.size(), limits.size());
    int64_t sum = std::accumulate(values.begin(), values.end(), int64_t{0});
    for (;;) {
        int64_t const need = total - sum;
        if (need < 1) return;
        int64_t step = 0;
        int64_t growable = 0;
        for (std::size_t i = 0; i < n; ++i) {
            int64_t const room = int64_t{limits[i]} - values[i];
            if (room <= 0) continue;
            ++growable;
            if (step == 0 || room < step) step = room;
        }
        if (growable == 0) return;
        int64_t extra = 0;
        if (need < step * growable) {
            step = need / growable;
            extra = need % growable;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (values[i] >= limits[i]) continue;
            int64_t const add = step + (extra > 0 ? 1 : 0);
            if (extra > 0) --extra;
            values[i] = static_cast<int>(values[i] + add);
            sum += add;
        }
    }
}

void tab_layout::mark_dirty() {
    dirty = true;
    slots.clear();
}

void tab_layout::set_widths(std::vector<int> list) {
    if (list == widths) return;
    widths = std::move(list);
    mark_dirty();
}

void tab_layout::set_margin_trims(std::vector<int> trims) {
    margin_trims = std::move(trims);
    // Trims count only in the layout without a view, so with a view set the slots stay valid.
    if (!view_set()) mark_dirty();
}

void tab_layout::set_view(double left, double right) {
    if (left == view_left_ && right == view_right_) return;
    view_left_ = left;
    view_right_ = right;
    mark_dirty();
}

void tab_layout::set_overlap(double overlap) {
    if (overlap == overlap_) return;
    overlap_ = overlap;
    mark_dirty();
}

void tab_layout::set_min_width(double width) {
    int const w = truncate_to_int(width);
    if (w == min_width) return;
    min_width = w;
    mark_dirty();
}

void tab_layout::set_max_width(double width) {
    int const w = truncate_to_int(width);
    if (w == max_width) return;
    max_width = w;
    mark_dirty();
}

void tab_layout::set_available_width(double width) {
    if (width == available_width) return;
    available_width = width;
    if (!view_set()) mark_dirty();
}

tab_slot const* tab_layout::slot(int index) {
    if (dirty) {
        compute();
        dirty = false;
    }
    if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
    // The pointer holds until the next change, which clears the slots.
    return &slots[static_cast<std::size_t>(index)];
}

double tab_layout::natural_width() const {
    if (widths.empty()) return 0;
    double sum = 0;
    for (int w : widths) sum += w;
    return sum - overlap_ * static_cast<double>(widths.size() - 1);
}

tab_slot tab_layout::natural_slot(int index) const {
    tab_slot s;
    if (index < 0 || index >= count()) {
        s.x = view_right_;
        return s;
    }
    double before = 0;
    for (int i = 0; i < index; ++i) before += widths[static_cast<std::size_t>(i)];
    s.x = before - overlap_ * index;
    s.width = widths[static_cast<std::size_t>(index)];
    return s;
}

void tab_layout::compute() {
    std::size_t const n = widths.size();
    if (n == 0) {
        slots.clear();
        return;
    }
    slots.assign(n, tab_slot{});
    double const joins = overlap_ * static_cast<double>(n - 1);
    if (!view_set()) {
        // Neighbours share the overlap, so the widths may add up to joins more than the room:
        // three tabs, an overlap of 10 and a room of 280 give a total of 300.
        compute_fit(truncate_to_int(joins + available_width), 0, std::vector<int>(n, min_width), true);
    } else if (view_right_ - view_left_ >= natural_width()) {
        compute_fit(truncate_to_int(joins + (view_right_ - view_left_)), view_left_, widths, false);
    } else {
        compute_stacked();
    }
}

// The values grow in stages, each using only what the one before left over: trimmed widths,
// natural widths, their median, then the maximum width.
void tab_layout::compute_fit(int total, double start, std::vector<int> values, bool with_trims) {
    std::size_t const n = widths.size();
    std::vector<int> limits(n);
    if (with_trims) {
        if (margin_trims.size() == n) {
            for (std::size_t i = 0; i < n; ++i) limits[i] = std::max(min_width, widths[i] - 2 * margin_trims[i]);
            grow_toward_limits(values, limits, total);
        }
        for (std::size_t i = 0; i < n; ++i) limits[i] = std::max(min_width, widths[i]);
        grow_toward_limits(values, limits, total);
    } else {
        limits = widths;
    }
    // nth_element reorders limits, so they no longer match the tabs and are refilled before each
    // further use.
    std::nth_element(limits.begin(), limits.begin() + static_cast<long>(n / 2), limits.end());
    int const median = limits[n / 2];
    if (median < max_width) {
        std::fill(limits.begin(), limits.end(), median);
        grow_toward_limits(values, limits, total);
    }
    std::fill(limits.begin(), limits.end(), max_width);
    grow_toward_limits(values, limits, total);
    double x = start;
    for (std::size_t i = 0; i < n; ++i) {
        slots[i] = {x, static_cast<double>(values[i]), static_cast<int32_t>(i), false, true};
        x += values[i] - overlap_;
    }
}

void tab_layout::compute_stacked() {
    int const n = count();
    double const o = overlap_, left = view_left_, right = view_right_;
    double const hysteresis = tab_stack_step() * sin_15_degrees;
    auto w = [this](int i) { return static_cast<double>(widths[static_cast<std::size_t>(i)]); };
    auto at = [this](int i) -> tab_slot& { return slots[static_cast<std::size_t>(i)]; };

    // The left stack: tabs 0 to a, depth c.
    int a = -1;
    double c = 0;
    if (left > tiny) {
        double end = 0;  // where the next tab starts
        // With widths of 100, an overlap of 10, left at 95 and scale 1, tab 1 is the first to
        // reach into the view: a is 1, c is 6.2, and the stack puts tab 0 at 95 and tab 1 at
        // 101.2.
        for (int i = 0; i < n; ++i) {
            end += w(i) - o;
            if (end < left) continue;
            a = i;
            c = tab_stack_offset(i);
            // A next tab that would start too close to the stack joins it: with left at 175, tab 2
            // starts at 180, below 175 + 6.2 + 6.2, so a becomes 2.
            if (end < left + c + hysteresis && i < n - 1) {
                a = i + 1;
                c = tab_stack_offset(i + 1);
            }
            break;
        }
    }
    // From j 6 on the offsets are all alike and the last flag is false.
    for (int j = 0; j <= a; ++j) at(a - j) = {left + c - tab_stack_offset(j), 0, a + j + 2, true, j <= 5};

    // The middle, up to the tab that crosses the right edge.
    int const first_middle = a + 1;
    double before = 0;
    for (int j = 0; j < first_middle; ++j) before += w(j);
    double p = before - o * first_middle;
    int crossing = n;
    for (int k = first_middle; k < n; ++k) {
        at(k) = {p, w(k), k, false, true};
        if (p + w(k) > right) {
            crossing = k;
            break;
        }
        p += w(k) - o;
    }

    // The right stack: tabs e to n - 1, depth b.
    int e = n;
    double b = 0;
    if (crossing < n) {
        int const k = crossing;
        b = tab_stack_offset(n - 1 - k);
        e = k;
        if (k > 0 && at(k - 1).x + w(k - 1) > right - b - hysteresis) {
            e = k - 1;
            b = tab_stack_offset(n - k);
        }
        for (int l = 0; l <= n - 1 - e; ++l) {
            // The tabs are placed by their right ends: the last one ends at the view's right edge,
            // since b is its own offset.
            at(e + l) = {right - b + tab_stack_offset(l) - w(e + l), w(e + l), e + l, true, l <= 5};
        }
    }

    // No stacked tab reaches past the right end of the tab to its right.
    for (int m = a; m >= 0; --m) {
        // This runs from right to left, since each limit uses the finished width of the tab to the
        // right.
        at(m).width = w(m);
        if (m < n - 1) at(m).width = std::min(at(m).width, at(m + 1).x + at(m + 1).width - at(m).x);
    }
    // No tab starts left of its left neighbour; its right end stays.
    for (int m = first_middle; m < n; ++m) {
        // This runs from left to right, as each start is compared with a neighbour already moved.
        at(m).width = w(m);
        if (m > 0 && at(m).x < at(m - 1).x) {
            double const shift = at(m - 1).x - at(m).x;
            at(m).x += shift;
            at(m).width -= shift;
        }
    }
    // No gap after the left stack, nor before the right one.
    if (a >= 0 && a < n - 1) at(a).width = std::max(at(a).width, at(first_middle).x + o - at(a).x);
    if (e > 0 && e < n) {
        double const limit = at(e - 1).x + at(e - 1).width - o;
        if (at(e).x > limit) {
            // The tab is stretched leftward while its right end stays put.
            at(e).width += at(e).x - limit;
            at(e).x = limit;
        }
    }
}
