/*
 * Keeps one map from name to listeners, which posting walks in place and removal searches by
 * owner. Posting from another thread goes through the main queue, so the map, which has no lock,
 * stays on one thread.
 */
#include "core/named_notifications.h"

#include <map>
#include <memory>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/substring.h"

namespace {

struct listener_entry {
    void* owner;
    notification_callback callback;
};

// Entries are shared so that a callback removed while it runs stays alive
// until it returns.
using registry = std::map<substring, std::vector<std::shared_ptr<listener_entry>>>;

registry& listeners() {
    static registry* const shared = new registry;
    return *shared;
}

}  // namespace

void add_notification_listener(void* owner, char const* name, notification_callback callback) {
    listeners()[substring(name)].push_back(std::make_shared<listener_entry>(listener_entry{owner, std::move(callback)}));
}

void post_notification(char const* name, void* data) {
    // An unknown name gets an empty entry here, so even a name that is only posted must outlive
    // the registry.
    std::vector<std::shared_ptr<listener_entry>>& entries = listeners()[substring(name)];
    // By index, with the size read again each time, since a callback that adds a listener may
    // reallocate the vector.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::shared_ptr<listener_entry> const running = entries[i];
        running->callback(data);
    }
}

void post_notification_later(char const* name, value const& data) {
    // Only the value is copied; the name pointer must still be valid when the item runs.
    px_run_on_main_thread(
        [name, copy = std::make_unique<value>(data)]() mutable { post_notification(name, copy.get()); }, 0);
}

void remove_notification_listeners(void* owner) {
    for (auto& [name, entries] : listeners()) {
        // Backwards, so that erasing shifts only entries already checked.
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i]->owner == owner) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
