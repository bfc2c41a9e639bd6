/*
 * Feeds 2000 pseudo-random motions, repeatable through the fixed seed, to one tracker and after
 * each compares its speeds with a plain average over a reference queue.
 */
#include "platform/speed_tracker.h"

#include <deque>
#include <random>

#include <gtest/gtest.h>

namespace {

// The tracker's running sums against averaging the kept speeds afresh.
TEST(speed_tracker, averages_the_last_five_speeds_and_forgets_after_a_pause) {
    std::mt19937 random(7);
    speed_tracker tracker;
    std::deque<std::pair<double, double>> kept;
    for (int i = 0; i < 2000; ++i) {
        double const dx = static_cast<int>(random() % 41) - 20, dy = static_cast<int>(random() % 41) - 20;
        // About one motion in twenty is a pause; the others last 0.001 to 0.4 seconds, so no speed
        // is divided by zero.
        double const seconds = (random() % 20 == 0) ? 0.5 + (random() % 100) / 100.0 : (1 + random() % 400) / 1000.0;
        tracker.add_motion(dx, dy, seconds);
        if (seconds >= 0.5) {
            kept.clear();
        } else {
            kept.emplace_back(dx / seconds, dy / seconds);
            if (kept.size() > 5) kept.pop_front();
        }
        double sx = 0, sy = 0;
        for (auto [x, y] : kept) {
            sx += x;
            sy += y;
        }
        // After a pause both sums are 0, and dividing by 1 keeps the expected speed 0 instead of
        // NaN.
        double const n = kept.empty() ? 1 : static_cast<double>(kept.size());
        ASSERT_NEAR(tracker.speed_x(), sx / n, 1e-6 * (1 + std::abs(sx))) << i;
        ASSERT_NEAR(tracker.speed_y(), sy / n, 1e-6 * (1 + std::abs(sy))) << i;
    }
}

}  // namespace
