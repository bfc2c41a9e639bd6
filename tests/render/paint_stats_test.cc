#include "render/paint_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_lines.h"

namespace {

int64_t const second = 1000000000;

// One test, since the statistics are program-wide and start closed.
TEST(paint_stats, slow_frames_and_the_rate_line) {
    test_support::log_lines log;
    int64_t const t = 1000 * second;
    paint_stats_begin_frame_at(t);
    paint_stats_end_frame_at(t + 20000000, false);
    EXPECT_TRUE(log.lines.empty());
    // This frame also opens the report interval, at t + 20 ms.
    paint_stats_begin_frame_at(t);
    paint_stats_end_frame_at(t + 20000000, true);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Frame time exceeded 60hz: 20ms");
    // Just under 1/60 s logs nothing, and exactly 1/60 s neither.
    paint_stats_begin_frame_at(t);
    paint_stats_end_frame_at(t + second / 60, true);
    EXPECT_EQ(log.lines.size(), 1u);
    // Frames of 4 ms every 100 ms: the eleventh is the first a second after
    // the interval opened; 13 frames in 1.084 s, 60.67 ms in all.
    for (int i = 1; i <= 11; ++i) {
        paint_stats_begin_frame_at(t + i * second / 10);
        paint_stats_end_frame_at(t + i * second / 10 + 4000000, true);
        EXPECT_EQ(log.lines.size(), i < 11 ? 1u : 2u) << i;
    }
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], "paint events per second: 12 average: 5ms");
}

}  // namespace
