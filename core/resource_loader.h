#pragma once
// resource_loader: the catalogue of package resources (settings, key maps,
// menus, syntaxes, themes, plug-in files), addressed by resource paths such
// as "Packages/User/Preferences.corvane-settings": a mount prefix ending in
// "/" followed by the path inside the mount. Later mounts override earlier
// ones.
//
// The interface is implemented above the core: the core's settings files and
// the text engine hold a loader and call it, and the application supplies
// the mounted implementation (catalogue/). Only the cache file helpers,
// built on the virtual calls, have code here.
//
// Reads, stats and searches may come from any thread. Listeners are
// registered, removed and called on the main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_callbacks.h"
#include "core/file_info.h"
#include "core/function.h"
#include "core/read_file.h"
#include "core/substring.h"

class memory_arena;
class resource_volume;
class string_buffer;

// Told what changed in the mounted packages. Notifications normally come
// between begin_changes and end_changes, but a listener must also cope with
// one outside a batch. A listener may remove itself during a notification.
class resource_change_listener {
public:
    virtual ~resource_change_listener() = default;
    virtual void begin_changes() {}
    virtual void end_changes() {}
    // The resource changed, or the same path is now served by another mount.
    virtual void on_resource_modified(substring path) = 0;
    virtual void on_resource_added(substring path) = 0;
    virtual void on_resource_removed(substring path) = 0;
};

class resource_loader {
public:
    // The folder under which the user's own copies of resources live.
    static constexpr char const user_prefix[] = "Packages/User/";
    // Where platform variants name their platform: "Preferences (Linux).ext".
    static constexpr char const platform_name[] = "Linux";

    virtual ~resource_loader() = default;

    // On success *out holds exactly the resource's bytes (at most max_size).
    // Only "not found" lets the search go on to an earlier mount; any other
    // error ends it and is reported in *error (which may be null).
    virtual bool read_resource(substring path, string_buffer* out, unsigned long max_size,
                               read_file_error* error) = 0;
    // Takes the callback. Its on_worker runs on an I/O worker and its
    // on_requester on the main thread, once each, then it is deleted. When no
    // mount has the resource both run with no data, possibly at once on the
    // calling thread.
    virtual void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) = 0;

    // The first mount (last mounted first) whose volume stats the file.
    // *full_path, when given, receives where the file is.
    virtual bool stat_resource(substring path, file_info* out, string_buffer* full_path) = 0;
    // The same for a folder; the mount point itself ("Packages" for a mount
    // "Packages/") gives the volume's own info. Main thread only.
    virtual bool stat_resource_dir(substring path, file_info* out, string_buffer* full_path) = 0;
    // Whether a mount other than the one of `except` (null: any) has the file.
    virtual bool resource_exists(substring path, resource_volume const* except) = 0;

    // Flags as for write_file (write_file_fsync, write_file_atomic). Mounts
    // that refuse writes (zip packages) are passed over.
    virtual bool write_resource(substring path, substring data, unsigned int flags) = 0;
    virtual bool make_dir(substring path, bool recursive) = 0;
    // Where the resource is on disk, or where a write would put it.
    virtual bool resolve_path(substring path, string_buffer* out) = 0;

    // Appends one entry per distinct resource path whose file name matches
    // the wildcard pattern (empty: every file), at the position of its first
    // occurrence, with the info of the last mount that has it. Paths live in
    // the arena.
    virtual void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) = 0;
    // Every copy of a settings-like file in merge order (the last overrides
    // the earlier): per package the plain name, then its platform variant,
    // and the copy under user_prefix last. Unless all_user_copies, other
    // copies inside the User package (in its subfolders) are left out. A
    // name without an extension has no copies.
    virtual void find_resource_variants(substring name, bool all_user_copies, std::vector<file_info>* results,
                                        memory_arena* arena) = 0;

    // A cache file under "Cache/" in the compressed container of
    // core/cache_file.h, read through read_resource (at most `max_size`
    // bytes of stored file). False, with *data empty, when the file is
    // missing, too large, of other keys or damaged.
    bool read_cache_file(substring path, uint64_t key1, uint64_t key2, std::string* data, unsigned long max_size);
    // Compresses the bytes behind the container's header, makes the file's
    // folder and replaces the file as a whole.
    bool write_cache_file(substring path, uint64_t key1, uint64_t key2, void const* data, unsigned long length);
    // write_cache_file of a file encode_cache_file made.
    bool write_encoded_cache_file(substring path, std::string const& file);

    // The loader owns the listener from now on; `owner` is only a key.
    virtual void add_listener(void* owner, resource_change_listener* listener) = 0;
    // Hands the listener back without deleting it.
    virtual void remove_listener(resource_change_listener* listener) = 0;
    // Deletes every listener registered under the owner.
    virtual void remove_listeners(void* owner) = 0;

    // Registers, under the owner, a listener that calls the callback once at
    // the end of a batch in which a resource matching any pattern changed.
    void add_coalesced_listener(void* owner, std::vector<std::string> const& patterns, function<void()> callback);
};
