/*
 * Walks one auto_save_timing through changes at given millisecond times, checking the delay each
 * call returns, where -1 means no new timer, and which timer generation may save.
 */
#include "app/session/auto_save_timing.h"

#include <gtest/gtest.h>

namespace {

TEST(auto_save_timing, a_stream_of_changes_is_saved_once_and_a_soon_save_only_brings_it_forward) {
    auto_save_timing t;
    EXPECT_EQ(t.schedule(1000), 30000);
    uint64_t const first = t.generation();
    EXPECT_EQ(t.schedule(11000), -1) << "a change 10 s later joins the pending save";
    // The pending save is due at 31000, 19 s away, so it moves to 12500.
    EXPECT_EQ(t.schedule_soon(12000), 500) << "the 30 s timer is further away";
    EXPECT_FALSE(t.fire(first)) << "the outdated timer does nothing";
    // Only 400 ms remain until 12500.
    EXPECT_EQ(t.schedule_soon(12100), -1) << "the pending save is due sooner than 500 ms";
    EXPECT_TRUE(t.fire(t.generation()));
    EXPECT_FALSE(t.pending());
    EXPECT_EQ(t.schedule(13000), 30000) << "the first change after a save starts a new wait";
}

}  // namespace
