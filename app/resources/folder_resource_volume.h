#pragma once
// folder_resource_volume: serves a package folder on disk. It keeps a
// snapshot of the folder's files and folders (sizes, modification times),
// which answers existence checks, stats, searches and asynchronous reads;
// rescan compares the folder with the snapshot and reports what was
// modified, removed and added to the loader's listeners, in one batch:
// modifications and removals as they are met, additions last, when the
// snapshot already holds every new file.
//
// Synchronous reads go straight to the file. Paths that would leave the
// folder (".." or "." components, empty components, a leading "/") are
// treated as missing and are never read or written.

#include <cstdint>
#include <map>
#include <string>

#include "app/resources/resource_volume.h"
#include "core/mutex.h"
#include "core/path_functions.h"

class async_file_system;
class resource_change_listener;

class folder_resource_volume final : public resource_volume {
public:
    // `root` is the folder's absolute path, `prefix` the mount prefix
    // ("Packages/"). `file_filter` decides which files belong to the
    // volume; `folder_filter` must pass every folder above a file (its
    // patterns with "/" already rebased onto the root). `changes` hears of
    // every change; it and the file system are not owned and outlive the
    // volume's rescans and reads. Nothing is scanned until rescan.
    folder_resource_volume(std::string root, std::string prefix, include_exclude_filter file_filter,
                           include_exclude_filter folder_filter, path_compare_function compare,
                           async_file_system* file_system, resource_change_listener* changes);

    void set_filters(include_exclude_filter const& filter) override;
    bool read_file(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override;
    void read_file_async(substring path, read_file_callback* callback, unsigned long max_size) override;
    file_info info() override;
    bool dir_exists(substring path) override;
    bool stat_dir(substring path, file_info* out, string_buffer* full_path) override;
    bool file_exists(substring path) override;
    bool stat_file(substring path, file_info* out, string_buffer* full_path) override;
    bool write_file(substring path, substring data, unsigned int flags) override;
    bool make_dir(substring path, bool recursive) override;
    bool full_path(substring path, string_buffer* out) override;
    // Main thread: the listeners are called from here.
    void rescan() override;
    void find_files(substring pattern, substring prefix, seen_map* seen, std::vector<file_info>* results,
                    memory_arena* arena) override;

    std::string const& root_path() const { return root; }

private:
    struct stamp {
        int64_t size = 0;
        int64_t write_time = 0;
        uint32_t flags = 0;
        bool operator==(stamp const&) const = default;
    };
    // Tree order: in each folder its files, then its subfolders, each by
    // name.
    struct path_order {
        path_compare_function compare;
        bool operator()(std::string const& a, std::string const& b) const;
    };
    // Paths relative to the root.
    using entry_map = std::map<std::string, stamp, path_order>;

    // The absolute path of a path inside the folder; false for one that
    // would leave it.
    bool absolute_path(substring path, std::string* out) const;
    // Under `lock`.
    bool is_excluded(substring path) const;
    // Reads the folder as the filters allow.
    void scan(entry_map* files, entry_map* dirs) const;
    void announce_changes(entry_map const& old_files, entry_map const& new_files);

    std::string const root;
    std::string const prefix;  // without its final "/"
    path_compare_function const compare;
    async_file_system* const file_system;
    resource_change_listener* const changes;

    mutable mutex lock;  // guards what follows; reads come from any thread
    include_exclude_filter file_filter;
    include_exclude_filter folder_filter;
    entry_map files;
    entry_map dirs;
};
