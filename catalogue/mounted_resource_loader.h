#pragma once
// mounted_resource_loader: the resource_loader over an ordered list of
// mounts, each a prefix ("Packages/", "Packages/Foo/") served by a volume.
// Lookups try the mounts from the last to the first; the first that answers
// wins. Reads consult the start-up cache, so that files read at one start
// are served from memory at the next while their size and modification
// time still match, and offer what they read to it while it records.
//
// Folder sources are served through a catalogue of the folder, which the
// platform's directory watch keeps current; zip packages (sources ending in
// the zip extension) through a zip catalogue built on an I/O worker. The
// file system's requester queue must be the main thread's.

#include <string>
#include <vector>

#include "catalogue/resource_volume.h"
#include "core/include_exclude_filter.h"
#include "core/path_functions.h"
#include "core/read_write_lock.h"
#include "core/ref_counted.h"
#include "core/resource_loader.h"
#include "core/safe_vector.h"

class async_file_system;
class zip_catalogue_resource_volume;

struct mount_spec {
    std::string prefix;  // never empty, ends in "/"
    std::string source;  // the folder or zip file
    include_exclude_filter filter;  // of this mount's files
};

struct resource_mount {
    std::string prefix;
    std::string source;
    SP<resource_volume> volume;
};

class resources_scanned_callback {
public:
    virtual ~resources_scanned_callback() = default;
    virtual void resources_scanned(resource_loader* loader) = 0;
};

// Given a source path and a case-insensitivity wish, how names compare there.
using path_functions_for_source = path_functions (*)(substring source, bool case_insensitive);

class mounted_resource_loader final : public resource_loader {
public:
    // Neither the extension text nor the file system is owned.
    mounted_resource_loader(char const* zip_extension, async_file_system* file_system,
                            path_functions_for_source functions);
    ~mounted_resource_loader() override;
    mounted_resource_loader(mounted_resource_loader const&) = delete;
    mounted_resource_loader& operator=(mounted_resource_loader const&) = delete;

    // The filter every folder above a resource must pass. Main thread.
    void set_filters(include_exclude_filter const& filter);
    // Replaces the mounts. A source mounted before keeps its mount as it was
    // (prefix and filter included); new mounts are scanned or loaded on the
    // I/O workers, their files announced as added (as modified when another
    // mount has them too, for a zip); dropped mounts announce their files as
    // modified when another mount still has them, else as removed. `done`
    // (owned, may be null) hears when every new mount has finished its
    // first load, before this returns when there is none. Main thread.
    void set_mounts(std::vector<mount_spec> const& specs, resources_scanned_callback* done);
    // Asks every volume to look for changes on disk. Main thread.
    void rescan();
    // Whether a folder mount's catalogue is still listing. Main thread.
    bool scanning();
    bool is_mounted(resource_volume const* volume);

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override;
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override;
    bool stat_resource(substring path, file_info* out, string_buffer* full_path) override;
    bool stat_resource_dir(substring path, file_info* out, string_buffer* full_path) override;
    bool resource_exists(substring path, resource_volume const* except) override;
    bool write_resource(substring path, substring data, unsigned int flags) override;
    bool make_dir(substring path, bool recursive) override;
    bool resolve_path(substring path, string_buffer* out) override;
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override;
    void find_resource_variants(substring name, bool all_user_copies, std::vector<file_info>* results,
                                memory_arena* arena) override;
    void add_listener(void* owner, resource_change_listener* listener) override;
    void remove_listener(resource_change_listener* listener) override;
    void remove_listeners(void* owner) override;

private:
    struct listener_entry {
        void* owner;
        resource_change_listener* listener;
    };
    // Passes every notification to each registered listener in
    // registration order; the volumes report to it.
    class broadcast final : public resource_change_listener {
    public:
        explicit broadcast(safe_vector<listener_entry>* listeners) : listeners(listeners) {}
        void begin_changes() override;
        void end_changes() override;
        void on_resource_modified(substring path) override;
        void on_resource_added(substring path) override;
        void on_resource_removed(substring path) override;

    private:
        template <class Call>
        void each(Call call);
        safe_vector<listener_entry>* listeners;
    };
    class read_operation;

    // The *_unlocked forms expect the caller to hold the read lock.
    bool stat_unlocked(substring path, file_info* out, string_buffer* full_path);
    bool exists_unlocked(substring path, resource_volume const* except);
    bool resolve_unlocked(substring path, string_buffer* out);
    void find_unlocked(substring pattern, std::vector<file_info>* results, memory_arena* arena);
    class scan_countdown;
    SP<resource_volume> make_volume(mount_spec const& spec, scan_countdown* countdown);
    void zip_mount_loaded(zip_catalogue_resource_volume* volume, std::string const& prefix);
    void announce_dropped(resource_mount const& mount);

    char const* const zip_extension;
    async_file_system* const file_system;
    path_functions_for_source const functions;
    include_exclude_filter global_filter;
    read_write_lock mounts_lock;
    std::vector<resource_mount> mounts;
    safe_vector<listener_entry> listeners;
    broadcast changes{&listeners};
    std::vector<scan_countdown*> countdowns;  // of set_mounts calls still loading
};
