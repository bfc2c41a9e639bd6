/*
 * Reads the system clocks through clock_gettime and scales the result to integer nanoseconds,
 * microseconds, milliseconds or floating seconds. The monotonic readers go through time_now, so a
 * failed read counts as time zero instead of leaving garbage.
 */
#include "core/clock.h"

namespace {

// Zero until this file's dynamic initialisation runs, so a static initialiser elsewhere that runs
// earlier gets the raw clock from seconds_since_startup.
int64_t const start_time = timestamp_now();

}  // namespace

int time_now(timespec* out) {
    int result = clock_gettime(CLOCK_MONOTONIC, out);
    if (result != 0) *out = timespec{};
    return result;
}

int64_t timestamp_now() {
    timespec now;
    time_now(&now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t time_now_nanoseconds() { return timestamp_now(); }

int64_t time_now_microseconds() {
    timespec now;
    time_now(&now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t time_now_milliseconds() {
    timespec now;
    time_now(&now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t time_now_coarse_milliseconds() {
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return time_now_milliseconds();
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

double time_now_seconds() { return timestamp_to_seconds(timestamp_now()); }

double timestamp_to_seconds(int64_t ns) { return double(ns) / 1e9; }

int64_t posix_time_now_nanoseconds() {
    timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double seconds_since_startup() { return timestamp_to_seconds(timestamp_now() - start_time); }

std::string time_now_format(char const* format) {
    time_t const now = time(nullptr);
    tm local;
    if (!localtime_r(&now, &local)) return {};
    char text[128];
    // strftime returns 0 when the text does not fit and leaves the array unspecified, so the
    // string is built from the length.
    size_t const length = strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

timespec timespec_after_milliseconds(timespec start, unsigned int ms) {
    timespec result;
    result.tv_sec = start.tv_sec + ms / 1000;
    // From 1.9 s plus 1250 ms: 2 s and 1150000000 ns, carried to 3 s and 150000000 ns. One carry
    // is enough while start.tv_nsec is below a second.
    result.tv_nsec = start.tv_nsec + long(ms % 1000) * 1000000;
    if (result.tv_nsec >= 1000000000) {
        result.tv_sec += 1;
        result.tv_nsec -= 1000000000;
    }
    return result;
}
