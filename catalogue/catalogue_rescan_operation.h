#pragma once
// catalogue_rescan_operation: one rescan of a catalogue. It lists its
// directories through the asynchronous file system, filters and sorts each
// listing on an I/O worker and merges it into the tree on the main thread.
// The folders a merge finds to list go out in requests of up to eight, each
// listed by one worker and handed back at once; a throttle of 100 bounds how
// many requests wait to be merged.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/file_info.h"
#include "core/semaphore.h"

class catalogue_rescan_operation {
public:
    // The callback (owned, may be null) hears when the operation completes.
    catalogue_rescan_operation(catalogue* owner, catalogue_loaded_callback* loaded);
    ~catalogue_rescan_operation();

    // Adds a directory to list (once), with its known descendants when
    // recursive.
    void add_path(substring path, bool recursive);
    void start();
    void cancel() { cancelled.store(true, std::memory_order_relaxed); }
    bool has_callback() const { return loaded != nullptr; }

    // What the listing step hands to the merge: the entries kept by the
    // filters, sorted by name order, and one resolved target per directory
    // flagged symbolic link. `transient` marks a listing that failed for a
    // passing reason (no file descriptors, no memory, I/O error), which
    // changes nothing. `self` is the listed folder's own status (inode 0
    // when unknown). Folders of a first listing may come without a stat:
    // their change time is -1 and their device the listed folder's.
    struct listing {
        std::vector<file_info> dirs;
        std::vector<file_info> files;
        std::vector<std::string> link_targets;
        file_info self;
        bool transient = false;
    };
    // Main thread. The merged directory, or null when the path is no longer
    // in the tree.
    catalogue_dir* merge_listing(substring path, listing const& entries);
    void finish_dir(catalogue_dir* dir);

    static void listing_fingerprint(std::vector<file_info> const& dirs, std::vector<file_info> const& files,
                                    uint64_t out[2]);

private:
    class scan_callback;
    using listeners_copy = std::vector<file_change_listener*>;
    // Whether the filters list an entry, keep it hidden, or drop it.
    enum class entry_verdict { listed, kept, dropped };

    void add_one(substring path);
    void add_descendants(catalogue_dir const* dir);
    // Queues the listing of `path`; send_listings() requests what is queued.
    void scan_dir(substring path);
    void send_listings();
    entry_verdict verdict(substring path, substring name, bool directory) const;
    void filter_listing(substring path, std::vector<file_info>* raw, listing* out) const;
    catalogue_dir* find_repeat(catalogue_dir const* dir, listing const& entries, int32_t* distance) const;
    void remove_dir_at(catalogue_dir* parent, catalogue_dir* removed, int64_t position, listeners_copy const& to,
                       std::vector<catalogue_dir*>* deferred);
    void remove_file_at(catalogue_dir* parent, catalogue_file* removed, int64_t position, listeners_copy const& to);
    void clear_dir(catalogue_dir* dir, listeners_copy const& to, std::vector<catalogue_dir*>* deferred);
    void forget_subtree(catalogue_dir const* dir);
    substring link_target_below_root(std::string const& target) const;
    void merge_subdirs(catalogue_dir* dir, listing const& entries, listeners_copy const& to,
                       std::vector<catalogue_dir*>* deferred);
    void merge_files(catalogue_dir* dir, listing const& entries, listeners_copy const& to);

    catalogue* const owner;
    std::unique_ptr<catalogue_loaded_callback> loaded;
    include_exclude_filter file_filter;
    include_exclude_filter folder_filter;
    std::vector<parsed_pattern> binary_patterns;
    std::vector<parsed_pattern> file_keep_patterns;
    std::vector<parsed_pattern> folder_keep_patterns;
    path_functions const names;
    std::vector<substring> paths;
    std::unordered_set<substring, catalogue_path_hash, catalogue_path_equal> path_set;
    memory_arena arena{4096};
    uint32_t const priority;
    int32_t outstanding = 0;
    std::atomic<bool> cancelled{false};  // a late cancel costs one listing
    static constexpr size_t listings_per_request = 8;
    std::vector<std::pair<std::string, scan_callback*>> unsent;
    semaphore throttle{100};
};
