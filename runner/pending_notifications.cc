/*
 * Queues notifications in one global vector and later runs them in order.
 */
#include "runner/pending_notifications.h"

#include <utility>
#include <vector>

#include "runner/event_dispatch.h"

namespace {

struct pending_notification {
    uint32_t type = 0;
    std::string argument;
};

std::vector<pending_notification> g_pending_notifications;

}  // namespace

void defer_notification(uint32_t event_id, std::string argument) {
    g_pending_notifications.push_back({event_id, std::move(argument)});
}

void run_pending_notifications() {
    std::vector<pending_notification> now;
    // Emptied before the loop: a notification may defer another, and growing the vector being
    // iterated would invalidate the iterators.
    now.swap(g_pending_notifications);
    for (pending_notification const& n : now) run_notification(n.type, n.argument);
}
