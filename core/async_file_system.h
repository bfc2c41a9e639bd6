#pragma once
// async_file_system: file reads, stats, scans and path resolution that run on
// I/O workers and report back through callbacks. Priorities are 0 (first)
// to 7; each callback is owned by its request and deleted with it.
//
// The future forms run at priority 0 and set their future on the worker; a
// continuation that must run elsewhere is attached with a work queue. A
// request that never runs (its file system destroyed first) never sets its
// future, and the continuation is destroyed unrun.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "core/file_callbacks.h"
#include "core/file_info.h"
#include "core/future.h"
#include "core/substring.h"

class io_scheduler;

class async_file_system {
public:
    virtual ~async_file_system() = default;
    virtual void read_file(substring path, read_file_callback* callback, unsigned long max_size, int priority) = 0;
    virtual void stat_file(substring path, stat_file_callback* callback, int priority) = 0;
    // Pieces of at most `chunk_size` bytes of the first `length` bytes (the
    // whole file when 0 or longer than it), reported at positions counted
    // from `base`. A chunk size of 0 takes the range in one piece.
    virtual void stream_file(substring path, uint64_t base, uint64_t length, uint64_t chunk_size,
                             stream_file_callback* callback, int priority) = 0;
    virtual void scan_single_dir(substring path, scan_single_dir_callback* callback, int priority) = 0;
    // Each folder listed as by scan_single_dir, to its own callback, one
    // after another by one worker; the results come back together, in the
    // given order. Fewer hand-overs for a caller that lists many small
    // folders.
    virtual void scan_single_dirs(std::vector<std::pair<std::string, scan_single_dir_callback*>> folders,
                                  int priority) = 0;
    virtual void scan_dir(substring path, substring pattern, bool recursive, scan_dir_callback* callback,
                          int priority) = 0;
    virtual void resolve_path(substring path, resolve_path_callback* callback, int priority) = 0;
    // The whole file, at most `max_size` bytes; empty when it cannot be read.
    virtual future<std::optional<std::string>> read_file(substring path, unsigned long max_size) = 0;
    // The stat with links followed, or of a final link itself; `path` of
    // the file_info is empty. Empty when the stat fails.
    virtual future<std::optional<file_info>> stat_file(substring path) = 0;
    virtual future<std::optional<file_info>> stat_symlink(substring path) = 0;
    // The resolved path, or `path` unchanged when it cannot be resolved.
    virtual future<std::string> resolve_path(substring path) = 0;
    virtual io_scheduler* scheduler() = 0;
};
