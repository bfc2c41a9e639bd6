/*
 * Checks the numbers of a finished layout and returns a message naming the first box, line or run
 * at fault, or an empty string. Boxes are tested for finite coordinates alone. Each line must have
 * runs, and each run's padded rect must lie within the line's; the run rects are united along the
 * way and compared with the line's rect at the end.
 */
#include <cmath>
#include <string>

#include "html/layout.h"

namespace minihtml {

namespace {

bool finite(rect const& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}
bool ordered(rect const& r) { return r.x0 <= r.x1 && r.y0 <= r.y1; }
// The tolerance is 1e-6 up to a magnitude of 1 and relative beyond it: at 5000 it is about 0.005.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

}  // namespace

std::string check_layout(html_layout const& result) {
    if (!std::isfinite(result.width) || !std::isfinite(result.height)) return "the layout's size is not finite";
    for (size_t b = 0; b < result.boxes.size(); ++b) {
        if (!finite(result.boxes[b].r)) return "box " + std::to_string(b) + " is not finite";
    }
    for (size_t l = 0; l < result.lines.size(); ++l) {
        layout_line const& line = result.lines[l];
        std::string const where = "line " + std::to_string(l);
        if (line.runs.empty()) return where + " has no runs";
        if (!finite(line.r) || !finite(line.padded) || !std::isfinite(line.baseline)) return where + " is not finite";
        // Seeded from the first run, since a zero rect would stretch the union to the origin.
        rect united = line.runs[0].r;
        for (size_t i = 0; i < line.runs.size(); ++i) {
            layout_run const& run = line.runs[i];
            std::string const which = where + ", run " + std::to_string(i);
            // A NaN makes the padded comparisons below false, so without this test it would slip
            // past them.
            if (!finite(run.r) || !finite(run.padded)) return which + " is not finite";
            if (!ordered(run.r)) return which + " has an inverted rect";
            if (run.padded.x0 > run.r.x0 + 1e-9 || run.padded.x1 < run.r.x1 - 1e-9) {
                return which + "'s padded rect does not hold its rect";
            }
            if (run.padded.x0 < line.padded.x0 - 1e-9 || run.padded.x1 > line.padded.x1 + 1e-9 ||
                run.padded.y0 < line.padded.y0 - 1e-9 || run.padded.y1 > line.padded.y1 + 1e-9) {
                return which + " lies outside its line's padded rect";
            }
            united.x0 = std::min(united.x0, run.r.x0);
            united.y0 = std::min(united.y0, run.r.y0);
            united.x1 = std::max(united.x1, run.r.x1);
            united.y1 = std::max(united.y1, run.r.y1);
        }
        if (!same(united.x0, line.r.x0) || !same(united.y0, line.r.y0) || !same(united.x1, line.r.x1) ||
            !same(united.y1, line.r.y1)) {
            return where + "'s rect is not the union of its runs";
        }
    }
    return {};
}

}  // namespace minihtml
