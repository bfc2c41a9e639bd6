#pragma once
// Callbacks of the asynchronous file operations. Each result arrives twice:
// on_worker on the I/O worker (for work that can be done there, such as
// parsing), then on_requester on the requester's queue. A callback belongs
// to its request from the moment it is passed in.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "core/file_info.h"
#include "core/substring.h"

// `data` is null and `size` 0 when the read failed; an empty file gives a
// non-null `data` with size 0.
class read_file_callback {
public:
    virtual ~read_file_callback() = default;
    virtual void on_worker(substring path, char const* data, size_t size) = 0;
    virtual void on_requester(substring path, char const* data, size_t size) = 0;
};

class stat_file_callback {
public:
    virtual ~stat_file_callback() = default;
    virtual void on_worker(substring path, bool ok, file_info const* info) = 0;
    virtual void on_requester(substring path, bool ok, file_info const* info) = 0;
};

// One call per piece; `data` is null (and `size` 0) for the single result of
// an empty or unreadable file and for a read that came up short.
class stream_file_callback {
public:
    virtual ~stream_file_callback() = default;
    virtual void on_worker(substring path, char const* data, size_t size, uint64_t position, uint64_t file_size) = 0;
    virtual void on_requester(substring path, char const* data, size_t size, uint64_t position,
                              uint64_t file_size) = 0;
};

class scan_single_dir_callback {
public:
    virtual ~scan_single_dir_callback() = default;
    // On the worker, before any stat, for each entry of `dir` that the
    // folder itself says is a folder or a plain file (never a link): false
    // leaves it out, unstat'ed.
    virtual bool wants_entry(substring /*dir*/, substring /*name*/, bool /*directory*/) { return true; }
    // On the worker, before the listing: true lets the entries that the
    // folder says are folders go without a stat (their inode from the
    // listing, their device the listed folder's, size and times unknown),
    // for a caller that lists each of them and takes its status from that
    // listing (listed_folder_status).
    virtual bool skips_folder_stats(substring /*dir*/) { return false; }
    // On the worker, before on_worker: the listed folder's own status, as
    // it was when opened for the listing (file_info's unknown fields when it
    // cannot be had).
    virtual void listed_folder_status(file_info const& /*self*/) {}
    virtual void on_worker(substring path, std::vector<file_info>* entries) = 0;
    virtual void on_requester(substring path, std::vector<file_info>* entries) = 0;
};

class scan_dir_callback {
public:
    virtual ~scan_dir_callback() = default;
    // On the worker, for each folder a recursive scan would enter.
    virtual bool enter_dir(file_info const* dir) = 0;
    virtual void on_worker(substring path, std::vector<file_info>* entries) = 0;
    virtual void on_requester(substring path, std::vector<file_info>* entries) = 0;
};

// `resolved` is the path unchanged when resolving failed.
class resolve_path_callback {
public:
    virtual ~resolve_path_callback() = default;
    virtual void on_worker(substring path, bool ok, substring resolved) = 0;
    virtual void on_requester(substring path, bool ok, substring resolved) = 0;
};
