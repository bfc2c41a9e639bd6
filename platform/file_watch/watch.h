#pragma once
// px_watch_t: a directory watch over the process's one inotify descriptor.
// The owner names every directory to watch (no recursion); a symbolic link
// to a directory is watched at its target and reported under the link's
// name. Changes are reported on the main thread, once per changed path,
// 100 ms after the first change of a burst.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ref_counted.h"

class async_file_system;
struct inotify_state;

// The path as the owner gave it; the integer is always 0.
using px_watch_callback = void (*)(char const* path, int, void* user_data);

struct px_watch_t : ref_counted {
    inotify_state* state = nullptr;  // null after px_watch_destroy
    px_watch_callback callback = nullptr;
    void* user_data = nullptr;
    async_file_system* file_system = nullptr;  // null after px_watch_destroy
    // Watch descriptor to the paths registered under it, in order.
    std::map<int, std::vector<std::string>> watched_paths;
    // Descriptors changed since the last flush.
    std::set<int> changed;
};

// Flags of px_watch_advise_subdir when the caller has not looked at the path.
inline constexpr uint32_t px_watch_unknown_flags = 0xffffffffu;

// Main thread. A watch holding one reference for the caller, watching `path`
// once its lstat has come back; null (and a log line) when inotify cannot be
// started.
px_watch_t* px_watch_create(char const* path, async_file_system* file_system, px_watch_callback callback,
                            void* user_data);
// Adds a directory. `flags` are file_info flags, or px_watch_unknown_flags
// for an lstat first; a path gone by then is not watched.
void px_watch_advise_subdir(px_watch_t* watch, char const* path, uint32_t flags);
void add_watched_dir(SP<px_watch_t> const& watch, char const* path, uint32_t flags);
// Stops watching at once (pending lookups and flushes then do nothing) and
// drops the caller's reference.
void px_watch_destroy(px_watch_t* watch);
