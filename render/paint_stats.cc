/*
 * Times paint passes and logs their rate and the slow ones. A begin call stores the start in an
 * atomic and the end call subtracts it from its own clock reading, so begin must come first.
 * Counts gather over an interval that one logged pass opens and the first pass ending at least a
 * second later reports and closes.
 */
#include "render/paint_stats.h"

#include <atomic>
#include <cmath>

#include "core/clock.h"
#include "core/log.h"

namespace {

std::atomic<int64_t> frame_start{0};
int64_t frame_count = 0;
double total_seconds = 0;
int64_t interval_start = 0;  // 0: no report interval open

}  // namespace

void paint_stats_begin_frame() { paint_stats_begin_frame_at(time_now_nanoseconds()); }

void paint_stats_begin_frame_at(int64_t now_nanoseconds) {
    frame_start.store(now_nanoseconds, std::memory_order_relaxed);
}

void paint_stats_end_frame(bool log_fps) { paint_stats_end_frame_at(time_now_nanoseconds(), log_fps); }

void paint_stats_end_frame_at(int64_t now, bool log_fps) {
    if (!log_fps) return;
    double dt = static_cast<double>(now - frame_start.load(std::memory_order_relaxed)) / 1e9;
    ++frame_count;
    total_seconds += dt;
    if (interval_start == 0) {
        total_seconds = 0;
        interval_start = now;
    } else {
        double elapsed = static_cast<double>(now - interval_start) / 1e9;
        if (elapsed >= 1) {
            // Multiplying by 10 before rounding keeps one decimal: 60 passes in 1.1 s give
            // round(545.45) / 10 = 54.5.
            log_helper() << "paint events per second: " << std::round(10 * frame_count / elapsed) / 10
                         << " average: " << std::llround(1000 * total_seconds / frame_count) << "ms";
            total_seconds = 0;
            interval_start = 0;
            frame_count = 0;
        }
    }
    if (dt > 0.016666666666666666) log_helper() << "Frame time exceeded 60hz: " << std::llround(1000 * dt) << "ms";
}
