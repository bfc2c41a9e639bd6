/*
 * Turns a decaying offset into scroll steps: each tick returns the distance from the offset last
 * reached, so ticks may come at uneven intervals.
 */
#include "platform/kinetic_scroll.h"

#include <cmath>

void kinetic_scroll::start(double seconds, double vx, double vy, unsigned held) {
    start_seconds = seconds;
    speed_x = vx;
    speed_y = vy;
    last_x = -0.25 * vx;
    last_y = -0.25 * vy;
    modifiers = held;
}

// With speed_x 400 the offset starts at -100; after 0.25 s k is about 0.37, the offset -36.8 and
// the step 63.2.
kinetic_scroll::step kinetic_scroll::tick(double seconds) {
    double const k = std::exp(-4 * (seconds - start_seconds));
    double const vx = -0.25 * speed_x, vy = -0.25 * speed_y;
    double const x = vx * k, y = vy * k;
    step const result{x - last_x, y - last_y, std::hypot(-4 * vx * k, -4 * vy * k) < 1};
    last_x = x;
    last_y = y;
    return result;
}
