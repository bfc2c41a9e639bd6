/*
 * Measures each row's edge against the dragged tab's edge on one side and keeps the nearest row,
 * stopping once the distance clearly grows.
 */
#include "ui/tabs/tab_drop_index.h"

#include <cmath>
#include <limits>

int tab_drop_index(std::vector<rect> const& tab_rects, int drag_index, double left, double width,
                   double visible_x0, double visible_x1) {
    bool const right_side = left + width / 2 > (visible_x0 + visible_x1) / 2;
    double best = std::numeric_limits<double>::infinity();
    int answer = -1;
    int const n = static_cast<int>(tab_rects.size());
    for (int i = 0; i < n; ++i) {
        double x0 = tab_rects[static_cast<std::size_t>(i)].x0;
        double x1 = tab_rects[static_cast<std::size_t>(i)].x1;
        // With a width of 100, a row from 300 to 500 counts as 300 to 400 before the dragged row,
        // and as 400 to 500 from it on.
        if (drag_index >= 0 && x1 - x0 > width) {
            if (i < drag_index) {
                x1 = x0 + width;
            } else {
                x0 = x1 - width;
            }
        }
        double const distance = right_side ? std::fabs(left + width - x1) : std::fabs(left - x0);
        if (distance <= best) {
            best = distance;
            answer = i;
        }
        // Rows only get farther from here on.
        if (distance > best + 10) break;
    }
    return answer;
}
