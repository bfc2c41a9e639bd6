/*
 * Starts an update check in the background when one is due and passes a newer build to show.
 */
#include "app/update/periodic_update_check.h"

#include "app/update/update_schedule.h"
#include "core/log.h"

bool periodic_update_check::maybe_check(int64_t now, int64_t* next, bool enabled) {
    if (!enabled || window_open || running_) return false;
    if (!update_check_due(now, next)) return false;
    // A copy, so that request_ keeps its path without the time and the next check does not append
    // a second "&now=".
    http_request r = request_;
    r.path = update_check_url(r.path, now);
    running_ = true;
    // The callback's reference keeps this object alive until the result arrives.
    SP<periodic_update_check> self(this);
    start_update_check(std::move(r), std::to_string(build_), [self](update_result const& checked) {
        self->running_ = false;
        if (update_worth_showing(checked, self->build_)) {
            if (self->show) self->show(checked.value());
        } else if (!checked.ok()) {
            log_helper() << "Update check: " << checked.error().message;
        }
    });
    return true;
}
