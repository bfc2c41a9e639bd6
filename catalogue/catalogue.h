#pragma once
// catalogue: the in-memory tree of one folder, every directory below its
// root a catalogue_dir and every file a catalogue_file with its size and
// modification time. A first scan fills it; afterwards the platform's
// directory watch, the owner's rescans and filter changes keep it current.
// Each rescan is a catalogue_rescan_operation that lists directories on the
// I/O workers and merges each listing on the main thread, telling the
// file_change_listeners what changed.
//
// The tree, the queue and the listeners belong to the main thread. Other
// threads may read the tree (find_dir, find_file, find_files) while they
// hold read_lock(); the main thread changes it only under the write lock
// and never holds it while listeners run.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/file_change_listener.h"
#include "core/function.h"
#include "core/include_exclude_filter.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/read_write_lock.h"
#include "core/ref_counted.h"
#include "core/substring.h"

class async_file_system;
class catalogue;
class catalogue_rescan_operation;
class string_buffer;
struct px_watch_t;

// Flags of catalogue entries: the listing's, then the catalogue's own.
namespace catalogue_flags {
inline constexpr uint32_t directory = 0x1;
inline constexpr uint32_t symlink = 0x2;
inline constexpr uint32_t dot_name = 0x4;
inline constexpr uint32_t binary = 0x80;  // the name matches a binary pattern
inline constexpr uint32_t kept = 0x100;   // excluded, but a keep pattern kept it; hidden
}  // namespace catalogue_flags

// The indexing workers switch it off before they make catalogues: theirs are
// filled once and never watched.
extern bool catalogue_watch_enabled;

struct catalogue_file {
    substring name;  // in the directory's arena
    struct catalogue_dir* dir;
    uint32_t flags;
    uint64_t size;        // all ones when the entry could not be stat'ed
    uint64_t write_time;  // file_info units; all ones when unknown

    // Each writes from the start of the buffer.
    void path(string_buffer* out) const;
    void relative_path(string_buffer* out) const;  // below the catalogue root
    void prefixed_path(substring prefix, string_buffer* out) const;
};

struct catalogue_dir {
    catalogue_dir();
    ~catalogue_dir();  // destroys the subtree
    catalogue_dir(catalogue_dir const&) = delete;
    catalogue_dir& operator=(catalogue_dir const&) = delete;

    bool is_alias() const { return repeat_depth != 0 || !link_target.empty(); }
    substring name() const { return leaf_name(path); }

    catalogue_dir* parent = nullptr;
    uint32_t flags = 0;               // of the listing entry that made it
    uint64_t identity[2] = {0, 0};    // {inode, device} or the listing fingerprint
    uint64_t change_time = 0;         // of its entry in the parent's listing
    substring path;                   // full path, in the parent's arena (the root's in its own)
    memory_arena arena;               // its files' names and entries, its subdirectories' paths
    std::vector<catalogue_dir*> subdirs;   // owned, in name order
    std::vector<catalogue_file*> files;    // in `arena`, in name order
    int32_t subtree_dirs = 0;              // below it, itself not counted
    int32_t subtree_files = 0;
    std::vector<uint64_t> hidden_files;    // positions of `kept` entries
    std::vector<uint64_t> hidden_dirs;
    bool fingerprint = false;              // identity is a listing fingerprint
    int32_t repeat_depth = 0;              // levels up to the ancestor it repeats
    substring link_target;                 // below the root; "/" for the root itself
    bool scanned = false;
    function<void() &&> first_scan_action;
    void* tree_node = nullptr;             // the side-bar node showing it
};

// Hash tables of paths: the catalogue's hash, byte-wise equality.
struct catalogue_path_hash {
    path_hash_function hash;
    size_t operator()(substring s) const { return hash(s); }
};
struct catalogue_path_equal {
    bool operator()(substring a, substring b) const { return a == b; }
};

// Told when an operation completes, and when each directory it listed
// finished its first scan.
class catalogue_loaded_callback {
public:
    virtual ~catalogue_loaded_callback() = default;
    virtual void loaded(catalogue* catalogue) = 0;
    virtual void dir_loaded(catalogue_dir*) {}
};

class catalogue final : public ref_counted {
public:
    // Main thread. The file system is not owned; `loaded` (owned, may be
    // null) hears when the first scan completes. `priority` is that of every
    // file-system request.
    catalogue(async_file_system* file_system, std::string root_path, include_exclude_filter const& file_filter,
              include_exclude_filter const& folder_filter, std::vector<parsed_pattern> binary_patterns,
              std::vector<parsed_pattern> file_keep_patterns, std::vector<parsed_pattern> folder_keep_patterns,
              bool follow_symlinks, path_functions names, catalogue_loaded_callback* loaded, uint32_t priority);
    ~catalogue() override;

    // Lists `path` again (with all its descendants when recursive). Requests
    // without a callback join the newest waiting operation.
    void rescan(substring path, bool recursive, catalogue_loaded_callback* callback);
    void rescan_all(catalogue_loaded_callback* callback);
    // Cancels the running operation, drops the queued ones and the watch;
    // the tree stays as it is.
    void stop();
    void set_filters(include_exclude_filter const& file_filter, include_exclude_filter const& folder_filter,
                     std::vector<parsed_pattern> const& binary_patterns);
    void set_folder_filter(include_exclude_filter const& folder_filter);

    void add_listener(file_change_listener* listener);
    void remove_listener(file_change_listener* listener);

    // Lookups by full path; safe from other threads under read_lock().
    catalogue_dir* find_dir(substring path) const;
    catalogue_file* find_file(substring path) const;
    // Whether the filters keep out the path (relative to the root).
    bool is_excluded(substring relative) const;
    void absolute_path(substring relative, string_buffer* out) const;
    // Every file below the root whose name matches the pattern (empty: all).
    void find_files(substring pattern, std::vector<catalogue_file*>* out) const;
    void find_dirs_matching(std::vector<parsed_pattern> const& patterns, std::vector<catalogue_dir*>* out) const;
    void find_dirs_with_flags(std::vector<catalogue_dir*>* out, uint32_t want, uint32_t stop) const;
    int32_t file_count() const { return root.subtree_files; }
    catalogue_dir* resolve_alias(catalogue_dir* dir) const;

    read_write_lock* read_lock() const { return &tree_lock; }
    catalogue_dir* root_dir() { return &root; }
    substring root_path() const { return root.path; }
    bool is_busy() const { return busy; }
    bool is_watching() const { return watch != nullptr; }
    include_exclude_filter const& file_filter() const { return files_filter; }
    include_exclude_filter const& folder_filter() const { return folders_filter; }
    path_functions names() const { return name_functions; }
    // Listings requested since the catalogue was made (for tests and
    // benchmarks that check what a rescan touched).
    uint64_t listings_requested() const { return listings; }

    // Every invariant of the tree: orders, counts, parents, hidden lists and
    // the directory map. Empty when they hold, else what broke.
    std::string check_invariants() const;

    uint64_t tag = 0;

private:
    friend class catalogue_rescan_operation;
    friend class catalogue_root_stat_callback;
    using dir_map = std::unordered_map<substring, catalogue_dir*, catalogue_path_hash, catalogue_path_equal>;

    void prepare_filters();
    void on_root_stat(bool ok, uint64_t inode, uint64_t device, catalogue_loaded_callback* loaded);
    void start_next_operation();
    static void on_watch_event(char const* path, int flags, void* user_data);

    async_file_system* const file_system;
    catalogue_dir root;
    dir_map dirs;
    px_watch_t* watch = nullptr;
    uint32_t const priority;
    std::vector<file_change_listener*> listeners;
    include_exclude_filter files_filter;
    include_exclude_filter folders_filter;
    include_exclude_filter watch_event_filter;
    std::vector<parsed_pattern> binary_patterns;
    std::vector<parsed_pattern> file_keep_patterns;
    std::vector<parsed_pattern> folder_keep_patterns;
    path_functions const name_functions;
    std::vector<catalogue_rescan_operation*> queued;
    catalogue_rescan_operation* current = nullptr;
    bool busy = true;
    bool const follow_symlinks;
    std::string resolved_root;  // the root's canonical path, once stat'ed
    uint64_t listings = 0;
    mutable read_write_lock tree_lock;
};
