#pragma once
// When the auto-save runs: 30 seconds after the first change since the
// last save, or within half a second for changes that should reach the
// disk quickly. Each timer posted carries a generation; one that is no
// longer current finds itself outdated and does nothing. Times are
// milliseconds of the monotonic clock.

#include <cstdint>

class auto_save_timing {
public:
    static constexpr int64_t delay_ms = 30000;
    static constexpr int64_t soon_ms = 500;

    // The delay of a timer to post for the new generation, or -1 when the
    // pending one already comes soon enough.
    int64_t schedule(int64_t now);
    int64_t schedule_soon(int64_t now);
    // A timer of `generation` fired: true when it is the current one, which
    // is then no longer pending.
    bool fire(uint64_t generation);

    uint64_t generation() const { return generation_; }
    bool pending() const { return due_ > 0; }

private:
    int64_t post(int64_t now, int64_t delay);
    int64_t due_ = 0;
    uint64_t generation_ = 0;
};
