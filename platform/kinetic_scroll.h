#pragma once
// Kinetic scrolling after a touch-pad scroll stops: the offset from the
// start decays as e^(-4s) towards a quarter of the last speed, against its
// direction of travel.

struct kinetic_scroll {
    double start_seconds = 0;
    double speed_x = 0, speed_y = 0;  // of the last scroll, units per second
    double last_x = 0, last_y = 0;    // the offset reached so far
    unsigned modifiers = 0;

    // Starts at `seconds` with the tracked speed.
    void start(double seconds, double speed_x, double speed_y, unsigned modifiers);
    struct step {
        double sx, sy;  // what to scroll now
        bool done;      // the motion has slowed below one unit per second
    };
    step tick(double seconds);
};
