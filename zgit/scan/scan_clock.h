#pragma once
// The wall clock a scan starts by, which the racy rule measures against;
// tests inject their own.

#include <cstdint>

namespace zgit {

class scan_clock {
public:
    virtual ~scan_clock() = default;
    // Nanoseconds since the epoch, comparable with file times.
    virtual int64_t now_nanoseconds() = 0;
};

scan_clock* system_scan_clock();

}  // namespace zgit
