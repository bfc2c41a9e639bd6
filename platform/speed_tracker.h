#pragma once
// The pointer's speed: the average of the last five per-second speeds of
// its motions. A pause of half a second or more forgets them.

struct speed_tracker {
    double xs[5] = {}, ys[5] = {};
    double sum_x = 0, sum_y = 0;
    int next = 0;
    bool full = false;

    void clear() { *this = speed_tracker{}; }
    // A motion of (dx, dy) over `seconds`.
    void add_motion(double dx, double dy, double seconds);
    double speed_x() const;
    double speed_y() const;
};
