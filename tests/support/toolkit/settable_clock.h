#pragma once
// A clock that stands still until the test moves it, for stepping
// animations and timed state without waiting.

class settable_clock {
public:
    double now() const { return seconds; }
    void set(double s) { seconds = s; }
    // Returns the new time.
    double advance(double by) { return seconds += by; }

private:
    double seconds = 0;
};
