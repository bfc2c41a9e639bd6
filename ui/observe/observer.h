#pragma once
// Calls one function whenever any of the streams it watches changes.
// Destroying it unsubscribes it from every source, the last first.

#include <vector>

#include "core/function.h"
#include "ui/observe/stream_source.h"

class observer : public stream_listener {
public:
    observer() = default;
    explicit observer(function<void()> callback) : callback(std::move(callback)) {}
    observer(observer const&) = delete;
    observer& operator=(observer const&) = delete;
    ~observer() override;

    void set_callback(function<void()> f) { callback = std::move(f); }
    void clear_callback() { callback = function<void()>(); }
    void observe(stream_source_base* source) { source->subscribe(this); }

    void on_changed() override;
    void on_subscribed(stream_source_base* source) override { sources.push_back(source); }
    void on_unsubscribed(stream_source_base* source) override;

private:
    function<void()> callback;
    std::vector<stream_source_base*> sources;  // not owned
};
