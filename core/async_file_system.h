#pragma once
// async_file_system: file reads, stats, scans and path resolution that run on
// I/O workers and report back through callbacks. Priorities are 0 (first)
// to 7; each callback is owned by its request and deleted with it.
#include <cstdint>
#include "core/file_callbacks.h"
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
    virtual void scan_dir(substring path, substring pattern, bool recursive, scan_dir_callback* callback,
                          int priority) = 0;
    virtual void resolve_path(substring path, resolve_path_callback* callback, int priority) = 0;
    virtual io_scheduler* scheduler() = 0;
};
