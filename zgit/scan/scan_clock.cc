/*
 * Hands scans one shared clock that reads the system's wall time in nanoseconds on every call.
 */
#include "zgit/scan/scan_clock.h"

#include "core/clock.h"

namespace zgit {

namespace {

class system_clock final : public scan_clock {
public:
    int64_t now_nanoseconds() override { return posix_time_now_nanoseconds(); }
};

}  // namespace

scan_clock* system_scan_clock() {
    static system_clock clock;
    return &clock;
}

}  // namespace zgit
