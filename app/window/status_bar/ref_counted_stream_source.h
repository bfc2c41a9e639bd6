#pragma once
// A stream source owned by its subscribers: each subscription holds it, and
// the last one to leave destroys it. Made with new; nobody else deletes it.

#include <cstdint>

#include "ui/observe/stream_source.h"

template <class T>
class ref_counted_stream_source : public stream_source<T> {
public:
    int32_t subscription_count() const { return count; }

protected:
    void on_listener_added(stream_listener*) override { ++count; }
    void on_listener_removed(stream_listener*) override {
        if (--count == 0) delete this;
    }

private:
    int32_t count = 0;
};
