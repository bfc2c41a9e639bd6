#pragma once
// The editor's two plug-in runners: entry 0 the Python 3.3 runner, entry 1
// the Python 3.14 runner. An entry's index is its bundle's index and the
// runner index of every send to it.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/process_handle.h"
#include "core/thread.h"

class shm_bundle;

inline constexpr uint64_t plugin_runner_count = 2;

enum plugin_runner_state : uint8_t {
    runner_none = 0,
    runner_started = 1,
    runner_pending = 2,
    runner_ready = 3,
    runner_loaded = 4,
    runner_online = 5,
    runner_dead = 6,
    runner_disabled = 7,
};

struct plugin_runner_entry {
    std::atomic<uint8_t> state{runner_none};
    // 1 from the spawn until the runner's exit or the closing of its channels.
    std::atomic<uint8_t> running{0};
    // Set once all runners are loaded or disabled.
    std::atomic<uint8_t> online{0};
    // Bit 1: the package list went to the runner; set by the plug-in loader.
    std::atomic<uint8_t> flags{0};
    // Signals go through its pidfd, so a kill never reaches a later process
    // that reuses the pid. Main thread, and the watchdog's kill.
    process_handle process;
    // The reader of the runner's "arecv" channel; 0 when none.
    thread_handle reader = 0;
    std::string suffix;  // "-3.3" or "-3.14"
    shm_bundle* bundle = nullptr;
};

// plugin_runner_entry::flags.
inline constexpr uint8_t runner_flag_compressed_packages = 1;

plugin_runner_entry& plugin_runner(uint64_t index);

// Set while the editor stops its runners: their exits are then expected.
extern std::atomic<bool> g_stopping_plugin_runners;

// The runner's process has ended (any thread): unless the editor is stopping
// its runners, the runner is dead, its waits end and the user is told.
void on_plugin_runner_exit(uint64_t index);
// Kills a runner that no longer answers; its exit then takes the path above.
void kill_plugin_runner(uint64_t index);
