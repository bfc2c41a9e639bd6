/*
 * Keeps one due time and a generation that each post raises, so fire can turn away a timer that a
 * later post replaced.
 */
#include "app/session/auto_save_timing.h"

int64_t auto_save_timing::post(int64_t now, int64_t delay) {
    // A clock reading of 0 must still count as pending.
    due_ = now + delay > 0 ? now + delay : 1;
    ++generation_;
    return delay;
}

int64_t auto_save_timing::schedule(int64_t now) { return pending() ? -1 : post(now, delay_ms); }

int64_t auto_save_timing::schedule_soon(int64_t now) {
    // Due at 30000 and now 29600: 29500 is below 29600, so the pending timer stands.
    if (pending() && due_ - soon_ms < now) return -1;
    return post(now, soon_ms);
}

bool auto_save_timing::fire(uint64_t generation) {
    if (generation != generation_) return false;
    due_ = 0;
    return true;
}
