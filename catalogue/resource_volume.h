#pragma once
// resource_volume: what serves the resources of one mount of a
// resource_loader (a package folder or a package zip). Volumes are
// addressed with the path inside the mount; the loader strips the mount
// prefix. find_files and the change notifications give whole resource paths.
//
// Reads, stats and searches may come from any thread while the loader holds
// its read lock.

#include <cstddef>
#include <map>
#include <vector>

#include "core/file_callbacks.h"
#include "core/file_info.h"
#include "core/include_exclude_filter.h"
#include "core/read_file.h"
#include "core/ref_counted.h"
#include "core/substring.h"

class memory_arena;
class string_buffer;

// Resource path (byte-wise order, keys in the search's arena) to its index
// in the results of one search across all mounts.
using seen_map = std::map<substring, std::size_t>;

class resource_volume : public ref_counted {
public:
    // The filter of parent folders (the loader's global filter).
    virtual void set_filters(include_exclude_filter const& filter) = 0;
    // `error` may be null.
    virtual bool read_file(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) = 0;
    // Takes the callback; a file the volume does not hold completes at once,
    // on the calling thread, with no data.
    virtual void read_file_async(substring path, read_file_callback* callback, unsigned long max_size) = 0;
    // The volume as a whole: its root's modification time.
    virtual file_info info() = 0;
    virtual bool dir_exists(substring path) = 0;
    // `full_path` may be null. Buffers are replaced, so callers pass empty ones.
    virtual bool stat_dir(substring path, file_info* out, string_buffer* full_path) = 0;
    virtual bool file_exists(substring path) = 0;
    virtual bool stat_file(substring path, file_info* out, string_buffer* full_path) = 0;
    // Flags as for write_file. Read-only volumes return false.
    virtual bool write_file(substring path, substring data, unsigned int flags) = 0;
    virtual bool make_dir(substring path, bool recursive) = 0;
    // Where the resource is or would be stored on disk.
    virtual bool full_path(substring path, string_buffer* out) = 0;
    // Looks for changes and reports them to the loader's listeners.
    virtual void rescan() = 0;
    // Every file whose name matches `pattern` (empty: all), merged into the
    // results under `prefix` (which ends in "/") followed by its path.
    virtual void find_files(substring pattern, substring prefix, seen_map* seen, std::vector<file_info>* results,
                            memory_arena* arena) = 0;
};

// Adds a found file to a search: the path is copied into the arena; a path
// seen before overwrites the earlier entry in its place, so the last mount
// wins while the first position stays.
void merge_found_file(seen_map* seen, std::vector<file_info>* results, memory_arena* arena, substring resource_path,
                      file_info info);

// The same filter with every pattern that holds a "/" made relative to
// `base` ("base/" + pattern); other patterns match names anywhere.
include_exclude_filter rebase_filter(include_exclude_filter const& filter, substring base);
