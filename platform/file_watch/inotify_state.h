#pragma once
// The process's shared inotify state behind every px_watch_t, and the reader
// step that turns a buffer of inotify events into pending flushes, open to
// tests that feed events in place of the kernel.

#include <cstddef>
#include <vector>

#include <unordered_map>

struct px_watch_t;

struct inotify_state {
    int users = 0;
    int descriptor = -1;
    unsigned source_id = 0;
    std::unordered_map<int, std::vector<px_watch_t*>> table;
};

// Null when no watch is live.
inotify_state* current_inotify_state();

// Walks the complete events in `buffer`. A changed descriptor gets each
// watch registered for it a flush 100 ms later; a queue overflow marks every
// descriptor of every watch changed, so owners rescan.
void dispatch_inotify_events(char const* buffer, size_t length);
