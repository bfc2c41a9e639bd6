/*
 * Keeps the last five velocities in a ring with running sums, so a speed query needs one division
 * and no loop.
 */
#include "platform/speed_tracker.h"

void speed_tracker::add_motion(double dx, double dy, double seconds) {
    if (seconds >= 0.5) {
        clear();
        return;
    }
    double const vx = dx / seconds, vy = dy / seconds;
    // Once the ring has wrapped, the slot at next holds the oldest velocity, which must leave the
    // sums before it is overwritten.
    if (full) {
        sum_x -= xs[next];
        sum_y -= ys[next];
    }
    xs[next] = vx;
    ys[next] = vy;
    sum_x += vx;
    sum_y += vy;
    next = (next + 1) % 5;
    if (next == 0) full = true;
}

double speed_tracker::speed_x() const {
    int const count = full ? 5 : next;
    return count == 0 ? 0 : sum_x / count;
}

double speed_tracker::speed_y() const {
    int const count = full ? 5 : next;
    return count == 0 ? 0 : sum_y / count;
}
