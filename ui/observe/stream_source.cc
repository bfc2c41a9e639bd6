/*
 * Keeps the subscriber list and runs the callbacks around it. subscribe and unsubscribe update the
 * list and the parallel subscribed_at before they call the listener, so a callback finds both in
 * step. notify_listeners and the destructor walk copies, since a callback may change the list.
 */
#include "ui/observe/stream_source.h"

#include <algorithm>

void stream_listener_list::add_missing(stream_listener_list const& other) {
    for (stream_listener* l : other.listeners) {
        if (std::find(listeners.begin(), listeners.end(), l) == listeners.end()) listeners.push_back(l);
    }
}

void stream_listener_list::notify_and_clear() {
    // Indexed with the size read anew, so a listener that a callback adds to this list is told too
    // before the clear.
    for (std::size_t i = 0; i < listeners.size(); ++i) listeners[i]->on_changed();
    listeners.clear();
}

void stream_listener_list::notify_and_free() {
    notify_and_clear();
    std::vector<stream_listener*>().swap(listeners);
}

void stream_listener_list::remove(stream_listener* listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

stream_source_base::~stream_source_base() {
    std::vector<stream_listener*> const told = subscribers.items();
    for (stream_listener* l : told) l->on_unsubscribed(this);
}

void stream_source_base::subscribe(stream_listener* listener) {
    auto const& items = subscribers.items();
    if (std::find(items.begin(), items.end(), listener) != items.end()) return;
    subscribers.add(listener);
    subscribed_at.push_back(next_subscription++);
    listener->on_subscribed(this);
    on_listener_added(listener);
}

void stream_source_base::unsubscribe(stream_listener* listener) {
    auto const& items = subscribers.items();
    auto found = std::find(items.begin(), items.end(), listener);
    if (found == items.end()) return;
    // Goes first because the offset comes from found, which remove invalidates.
    subscribed_at.erase(subscribed_at.begin() + (found - items.begin()));
    subscribers.remove(listener);
    listener->on_unsubscribed(this);
    on_listener_removed(listener);
}

void stream_source_base::notify_listeners() {
    uint64_t const before = next_subscription;
    std::vector<stream_listener*> const told = subscribers.items();
    std::vector<uint64_t> const told_at = subscribed_at;
    for (std::size_t i = 0; i < told.size(); ++i) {
        // Still the same subscription: the listener may have left or ended.
        auto const& items = subscribers.items();
        auto found = std::find(items.begin(), items.end(), told[i]);
        if (found == items.end()) continue;
        uint64_t const at = subscribed_at[std::size_t(found - items.begin())];
        // Say A subscribed as 0 and B as 1. A's callback ends B, and a new listener at B's address
        // subscribes as 2; 2 differs from 1, so it is not told this time.
        if (at != told_at[i] || at >= before) continue;
        told[i]->on_changed();
    }
}
