#pragma once
// The supervision's state that its launch, lifecycle and stop share. Main
// thread only.

#include <vector>

#include "core/function.h"
#include "plugin/host/runner_client.h"

struct runner_host_state {
    // Null before the start and after the stop.
    runner_client* client = nullptr;
    bool stopped = false;
    bool online = false;
    // Closures waiting for the system to go online, in the order queued.
    std::vector<function<void() &&>> waiting;
};

runner_host_state& runner_host();
