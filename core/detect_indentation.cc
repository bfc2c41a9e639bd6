#include "core/detect_indentation.h"

namespace {

constexpr unsigned max_counted_step = 8;
constexpr unsigned fallback_width = 4;

// A preference weighs its counts by 130 %.
unsigned long boosted(unsigned long count) { return count * 130 / 100; }

// The step between two indentations p < n, reduced to a common divisor when
// it does not measure both (4 then 10 spaces is a step of 2, not 6).
unsigned step_between(unsigned p, unsigned n) {
    unsigned d = n - p;
    if (p % d == 0 && n % d == 0) return d;
    for (unsigned k = d; k >= 2; --k) {
        if (p % k == 0 && n % k == 0) return k;
    }
    return d;
}

}  // namespace

bool detect_indentation(substring text, bool* use_tabs, unsigned int* indent_width, bool const* prefer_tabs,
                        unsigned int const* preferred_width) {
    unsigned long tab_lines = 0, space_lines = 0;
    unsigned long steps[max_counted_step + 1] = {};
    bool have_previous = false;
    unsigned previous = 0;

    char const* p = text.begin;
    while (p < text.end) {
        char const* line_end = p;
        while (line_end < text.end && *line_end != '\n') ++line_end;
        if (*p == '\t') {
            ++tab_lines;
            have_previous = false;
        } else if (*p == ' ') {
            char const* q = p;
            while (q < text.end && *q == ' ') ++q;
            // Lines of nothing but spaces say nothing.
            if (q != text.end && *q != '\t' && *q != '\n') {
                unsigned const n = static_cast<unsigned>(q - p);
                if (n > 1) ++space_lines;
                if (have_previous && previous < n) {
                    unsigned const d = step_between(previous, n);
                    if (d <= max_counted_step) ++steps[d];
                }
                have_previous = true;
                previous = n;
            }
        } else if (*p != '\n') {
            have_previous = true;
            previous = 0;
        }
        p = line_end < text.end ? line_end + 1 : line_end;
    }

    if (tab_lines == 0 && space_lines == 0) return false;
    if (preferred_width != nullptr && *preferred_width <= max_counted_step) {
        steps[*preferred_width] = boosted(steps[*preferred_width]);
    }
    if (prefer_tabs != nullptr) {
        if (*prefer_tabs) {
            tab_lines = boosted(tab_lines);
        } else {
            space_lines = boosted(space_lines);
        }
    }

    unsigned width = 2;
    unsigned long counted = 0;
    for (unsigned d = 2; d <= max_counted_step; ++d) {
        counted += steps[d];
        if (steps[d] > steps[width]) width = d;
    }
    if (preferred_width != nullptr) {
        if (counted == 0 || steps[width] * 2 < counted) width = *preferred_width;
    } else if (counted == 0) {
        width = fallback_width;
    }

    *use_tabs = tab_lines > space_lines || (tab_lines == space_lines && prefer_tabs != nullptr && *prefer_tabs);
    *indent_width = width;
    return true;
}
