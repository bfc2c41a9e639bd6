#include "ui/observe/stream_source.h"

#include <algorithm>

void stream_listener_list::add_missing(stream_listener_list const& other) {
    for (stream_listener* l : other.listeners) {
        if (std::find(listeners.begin(), listeners.end(), l) == listeners.end()) listeners.push_back(l);
    }
}

void stream_listener_list::notify_and_clear() {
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

void stream_source_base::subscribe(stream_listener* listener) {
    subscribers.add(listener);
    listener->on_subscribed(this);
    on_listener_added(listener);
}

void stream_source_base::unsubscribe(stream_listener* listener) {
    subscribers.remove(listener);
    listener->on_unsubscribed(this);
    on_listener_removed(listener);
}

void stream_source_base::notify_listeners() {
    std::vector<stream_listener*> const told = subscribers.items();
    for (stream_listener* l : told) l->on_changed();
}
