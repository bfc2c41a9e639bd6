#pragma once
// The clocks of the system. Everything timed (due times, time-outs, waits)
// uses the monotonic clock; only posix_time_now_nanoseconds reads the wall
// clock.

#include <cstdint>
#include <ctime>
#include <string>

// Reads CLOCK_MONOTONIC; on failure sets *out to zero and returns the error.
int time_now(timespec* out);

// Monotonic time in nanoseconds, microseconds and milliseconds.
int64_t timestamp_now();
int64_t time_now_nanoseconds();
int64_t time_now_microseconds();
int64_t time_now_milliseconds();
// The monotonic clock at its tick's resolution (a few milliseconds): about
// three times cheaper to read, for stamps compared over seconds.
int64_t time_now_coarse_milliseconds();
double time_now_seconds();
double timestamp_to_seconds(int64_t ns);

// CLOCK_REALTIME in nanoseconds since 1970, 0 when it cannot be read.
int64_t posix_time_now_nanoseconds();

// Seconds since the core library's static initialisation.
double seconds_since_startup();

// The local time formatted by strftime; empty when the result does not fit
// in 127 bytes.
std::string time_now_format(char const* format);

// `start` plus `ms` milliseconds, with the nanoseconds kept below a second.
timespec timespec_after_milliseconds(timespec start, unsigned int ms);
