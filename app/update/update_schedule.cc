/*
 * Decides whether the periodic check is due and moves its stored time on.
 */
#include "app/update/update_schedule.h"

namespace {

constexpr int64_t day = 86400;

}  // namespace

bool update_check_due(int64_t now, int64_t* next) {
    if (now <= *next && *next <= now + day) return false;
    if (*next > now + day) *next = now;
    // With now 1000000 and *next 900000, two steps give 1072800, the first time more than half a
    // day ahead.
    for (int step = 0; step < 10 && *next <= now + day / 2; ++step) *next += day;
    if (*next <= now) *next = now + day;
    return true;
}
