#pragma once
// Several values changed together: each is stored at once, and every
// listener of the changed ones is told once, after all of them are set.

#include <utility>

#include "ui/observe/stream_source.h"

class change_batch {
public:
    change_batch() = default;
    change_batch(change_batch const&) = delete;
    change_batch& operator=(change_batch const&) = delete;
    ~change_batch() { fire(); }

    template <class T>
    void set(observable<T>& target, T v) {
        if (target.store(std::move(v))) pending.add_missing(target.listeners());
    }
    // Tells the listeners gathered so far; the batch can be used again.
    void fire() {
        stream_listener_list told = std::move(pending);
        pending = stream_listener_list();
        told.notify_and_clear();
    }

private:
    stream_listener_list pending;
};
