/*
 * Presents an ordered list of mounts, folders or zip files, as one tree of resources. Reads, stats
 * and writes go from the last mount to the first, so later mounts override earlier ones, while
 * searches go forwards. The list is guarded by mounts_lock: methods ending in _unlocked expect it
 * to be held, and code that may run listeners or callbacks works on copies after releasing it.
 * set_mounts() reuses volumes by source and counts new ones down to the caller's callback. Reads
 * may be answered from the start-up cache once a stat confirms the entry.
 */
#include "catalogue/mounted_resource_loader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_resource_volume.h"
#include "catalogue/zip_catalogue_resource_volume.h"
#include "core/async_file_system.h"
#include "core/file_info.h"
#include "core/io_scheduler.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/result_helper.h"
#include "core/startup_cache.h"
#include "core/string_buffer.h"

namespace {

// A read served from a start-up cache entry, delivered like a file read.
class cached_read_request final : public io_request {
public:
    // Takes over the callback and shares the cache entry, so the contents stay in memory until the
    // result has been delivered.
    cached_read_request(std::string path, SP<file_data> entry, read_file_callback* callback)
        : path(std::move(path)), entry(std::move(entry)), callback(callback) {}
    void run(io_worker_context* context) override;

    std::string const path;
    SP<file_data> const entry;
    std::unique_ptr<read_file_callback> const callback;
};

class cached_read_result final : public result_helper {
public:
    // Holds a counted reference to the request, since the data and callback used in both steps
    // belong to it.
    explicit cached_read_result(SP<cached_read_request> request) : request(std::move(request)) {}
    void on_worker() override {
        std::string const& contents = request->entry->contents;
        request->callback->on_worker(request->path, contents.data(), contents.size());
    }
    void on_requester() override {
        std::string const& contents = request->entry->contents;
        request->callback->on_requester(request->path, contents.data(), contents.size());
    }

private:
    SP<cached_read_request> request;
};

// Nothing is read here. The worker merely wraps the request in a result, so that the callback gets
// its worker step and its requester step just as for a read from disk.
void cached_read_request::run(io_worker_context* context) {
    (new cached_read_result(SP<cached_read_request>(this)))->dispatch(context);
}

}  // namespace

// One asynchronous read trying the mounts from the last to the first, on its
// own copy of the mount list (which keeps the volumes alive). Every step
// after the first runs on the requester's queue.
class mounted_resource_loader::read_operation {
public:
    // Takes over the callback. A record_time of 0 means that the data read is not to be added to
    // the start-up cache.
    read_operation(std::string path, read_file_callback* callback, unsigned long max_size, uint64_t record_time,
                   std::vector<resource_mount> mounts)
        : remaining(mounts.size()),
          callback(callback),
          max_size(max_size),
          record_time(record_time),
          path(std::move(path)),
          mounts(std::move(mounts)) {}

    // Starts the read in the next earlier mount that covers the path, or,
    // when none is left, completes without data. May delete the operation.
    void step();

private:
    class proxy_callback;

    // The number of mounts not tried yet, and so one more than the index of the next to try.
    std::size_t remaining;
    std::unique_ptr<read_file_callback> callback;
    unsigned long const max_size;
    uint64_t const record_time;
    std::string const path;
    std::vector<resource_mount> const mounts;
};

class mounted_resource_loader::read_operation::proxy_callback final : public read_file_callback {
public:
    // Owns the operation while a volume's read is under way, and gives it up when the answer
    // arrives.
    explicit proxy_callback(read_operation* operation) : operation(operation) {}
    // A read dropped unfinished (its file system went first) ends the
    // operation, which deletes the caller's callback.
    ~proxy_callback() override {
        if (operation) delete operation;
    }
    void on_worker(substring, char const* data, size_t size) override {
        // A miss is not passed on, as an earlier mount may still have the file. The caller hears
        // the operation's full resource path, not the path the volume reports.
        if (data) operation->callback->on_worker(operation->path, data, size);
    }
    void on_requester(substring, char const* data, size_t size) override {
        // Ownership is taken back first, so that this object's destructor does not delete an
        // operation that goes on to another mount or is deleted below.
        read_operation* const op = std::exchange(operation, nullptr);
        if (!data) {
            op->step();
            return;
        }
        op->callback->on_requester(op->path, data, size);
        // Recorded under the modification time that was found before the read started.
        if (op->record_time != 0) startup_cache_add(op->path, data, size, op->record_time, size);
        delete op;
    }

private:
    read_operation* operation;
};

// For "Packages/User/a.txt" with the mounts "Packages/" and then "Packages/User/", the first step
// asks the second mount for "a.txt". If that has no data, the next step asks the first mount for
// "User/a.txt". Mounts with another prefix are passed over without a read.
void mounted_resource_loader::read_operation::step() {
    while (remaining > 0) {
        resource_mount const& mount = mounts[--remaining];
        // The volume is given the path without the mount's prefix, so the prefix must match first.
        if (!substring(path).begins_with(mount.prefix)) continue;
        // The operation may end inside the call; keep what it uses.
        SP<resource_volume> const volume = mount.volume;
        std::string const rest = path.substr(mount.prefix.size());
        volume->read_file_async(rest, new proxy_callback(this), max_size);
        return;
    }
    // With no mount left, the caller gets both steps with null data, one after the other on the
    // current thread, and the operation ends itself. Nothing may touch it after step() returns.
    callback->on_worker(path, nullptr, 0);
    callback->on_requester(path, nullptr, 0);
    delete this;
}

template <class Call>
void mounted_resource_loader::broadcast::each(Call call) {
    // The listener is copied out of its entry before the call, so the entry is not read again if
    // the listener unregisters itself meanwhile.
    for (auto it = listeners->begin(), end = listeners->end(); !(it == end); ++it) {
        resource_change_listener* const listener = it->listener;
        call(listener);
    }
}

void mounted_resource_loader::broadcast::begin_changes() {
    each([](resource_change_listener* l) { l->begin_changes(); });
}
void mounted_resource_loader::broadcast::end_changes() {
    each([](resource_change_listener* l) { l->end_changes(); });
}
void mounted_resource_loader::broadcast::on_resource_modified(substring path) {
    each([path](resource_change_listener* l) { l->on_resource_modified(path); });
}
void mounted_resource_loader::broadcast::on_resource_added(substring path) {
    each([path](resource_change_listener* l) { l->on_resource_added(path); });
}
void mounted_resource_loader::broadcast::on_resource_removed(substring path) {
    each([path](resource_change_listener* l) { l->on_resource_removed(path); });
}

// The extension decides in make_volume() whether a source is opened as a zip file or as a folder,
// and the function supplies the path comparison for a source.
mounted_resource_loader::mounted_resource_loader(char const* zip_extension, async_file_system* file_system,
                                                 path_functions_for_source functions)
    : zip_extension(zip_extension), file_system(file_system), functions(functions) {}

// Counts the new mounts of one set_mounts call down as each finishes its
// first load; the last calls the caller's callback. A loader that goes first
// detaches its countdowns, whose loads then end without telling anyone.
class mounted_resource_loader::scan_countdown {
public:
    // Enters itself in the loader's list, through which the loader's destructor can reach it.
    scan_countdown(resources_scanned_callback* done, mounted_resource_loader* loader) : done(done), loader(loader) {
        loader->countdowns.push_back(this);
    }
    mounted_resource_loader* owner() const { return loader; }
    void add() { ++pending; }
    // The caller's callback is deleted without being called. The object itself stays, because
    // loads still under way hold a plain pointer to it and will count it down.
    void detach() {
        loader = nullptr;
        delete std::exchange(done, nullptr);
    }
    // The count is a plain integer, so calls must come from one thread. The call that brings it to
    // zero deletes the object, and the caller must not use it afterwards.
    void count_down() {
        if (--pending > 0) return;
        if (loader) {
            // Leaves the loader's list before the callback runs. If the callback destroyed the
            // loader, detach() would otherwise delete the callback while it is running.
            std::erase(loader->countdowns, this);
            if (done) done->resources_scanned(loader);
        }
        delete done;
        delete this;
    }

private:
    // Starts at 1 for set_mounts() itself, so loads that finish early cannot complete the count
    // while mounts are still being made. Two new mounts raise it to 3, and the third count_down()
    // ends it.
    int32_t pending = 1;
    resources_scanned_callback* done;
    mounted_resource_loader* loader;
};

mounted_resource_loader::~mounted_resource_loader() {
    // Done before the members go, as the countdowns may outlive the loader and would otherwise
    // call back into it.
    for (scan_countdown* countdown : countdowns) countdown->detach();
    // Each entry leaves the list before its listener goes, so a listener
    // that unregisters itself while being destroyed finds nothing to remove.
    while (!listeners.empty()) {
        resource_change_listener* const listener = listeners[listeners.size() - 1].listener;
        listeners.erase(listeners.size() - 1);
        delete listener;
    }
}

void mounted_resource_loader::set_filters(include_exclude_filter const& filter) {
    std::vector<SP<resource_volume>> volumes;
    {
        write_lock_guard guard(&mounts_lock);
        // Kept for folders mounted later, whose catalogues get it in make_volume().
        global_filter = filter;
        // Counted references keep the volumes alive after the lock is released, even if
        // set_mounts() drops their mounts in the meantime.
        for (resource_mount const& mount : mounts) volumes.push_back(mount.volume);
    }
    // A volume whose filter changed rescans and tells the listeners, who
    // may read through the loader again; so the lock is not held here.
    for (SP<resource_volume> const& volume : volumes) volume->set_filters(filter);
}

namespace {

class catalogue_loaded_helper final : public catalogue_loaded_callback {
public:
    // Adapts a function to the catalogue's callback interface. The function may be called once, as
    // the call consumes it.
    explicit catalogue_loaded_helper(function<void() &&> on_loaded) : on_loaded(std::move(on_loaded)) {}
    void loaded(catalogue*) override {
        if (on_loaded) std::move(on_loaded)();
    }

private:
    function<void() &&> on_loaded;
};

}  // namespace

// Returns the volume while its content is still loading. Folder volumes report their files through
// the catalogue's notifications, whereas a zip volume's files are announced in one go by
// zip_mount_loaded().
SP<resource_volume> mounted_resource_loader::make_volume(mount_spec const& spec, scan_countdown* countdown) {
    path_functions const names = functions(spec.source, false);
    // Counted before the load is started, so that the load's end always has something to count
    // down.
    countdown->add();
    if (substring(spec.source).ends_with(zip_extension)) {
        SP<zip_catalogue_resource_volume> volume(new zip_catalogue_resource_volume(file_system->scheduler()));
        // The prefix is copied into the function, because the spec belongs to the caller of
        // set_mounts() and may be gone when the load ends.
        load_zip_catalogue(volume, spec.source, names.compare, spec.filter,
                           [countdown, prefix = spec.prefix](zip_catalogue_resource_volume* loaded) {
                               // With the loader gone the owner is null and nothing is announced,
                               // but the count must still go down or the countdown would never be
                               // freed.
                               if (countdown->owner()) countdown->owner()->zip_mount_loaded(loaded, prefix);
                               countdown->count_down();
                           });
        return volume;
    }
    // The catalogue gets two filters: the mount's own, and the loader's current one rebased onto
    // the folder.
    SP<catalogue> folder(new catalogue(file_system, spec.source, spec.filter, rebase_filter(global_filter, spec.source),
                                       {}, {}, {}, true, names,
                                       new catalogue_loaded_helper([countdown] { countdown->count_down(); }), 0));
    return SP<resource_volume>(new catalogue_resource_volume(std::move(folder), file_system, &changes, spec.prefix));
}

// With old mounts A and B and specs B and C, B's volume is reused, C is created and A is announced
// as dropped. The order of the specs becomes the order of precedence. If nothing new is made, the
// callback runs before this method returns.
void mounted_resource_loader::set_mounts(std::vector<mount_spec> const& specs, resources_scanned_callback* done) {
    auto* countdown = new scan_countdown(done, this);
    std::vector<resource_mount> old_mounts;
    {
        write_lock_guard guard(&mounts_lock);
        old_mounts = std::move(mounts);
        mounts.clear();
        mounts.reserve(specs.size());
        for (mount_spec const& spec : specs) {
            // Matching is by source alone, and a reused mount keeps the prefix it had. Its volume
            // is not loaded again and does not add to the countdown.
            auto const kept = std::find_if(old_mounts.begin(), old_mounts.end(),
                                           [&spec](resource_mount const& m) { return m.source == spec.source; });
            if (kept != old_mounts.end()) {
                mounts.push_back(std::move(*kept));
                // Taken out once reused, so what is left in old_mounts after the loop is exactly
                // what was dropped.
                old_mounts.erase(kept);
                continue;
            }
            mounts.push_back(resource_mount{spec.prefix, spec.source, make_volume(spec, countdown)});
        }
    }
    // Runs after the lock is released, because announcing takes it for reading and the listeners
    // may read through the loader. The old mounts are still held here, so their files can be
    // listed.
    for (resource_mount const& mount : old_mounts) announce_dropped(mount);
    // Gives up the count held by this method. The countdown may be deleted by this call, so it
    // comes last.
    countdown->count_down();
}

void mounted_resource_loader::zip_mount_loaded(zip_catalogue_resource_volume* volume, std::string const& prefix) {
    // The mounts may have been replaced while the zip file was loading, and files of a volume no
    // longer mounted must not be announced.
    if (!is_mounted(volume)) return;
    seen_map seen;
    std::vector<file_info> files;
    memory_arena arena(4096);
    volume->find_files(substring(), prefix, &seen, &files, &arena);
    changes.begin_changes();
    for (file_info const& file : files) {
        // The volume itself is left out of the question, since it already holds its files and
        // would make each look present before. A path that another mount also has counts as
        // modified, a path found nowhere else as added.
        if (resource_exists(file.path, volume)) {
            changes.on_resource_modified(file.path);
        } else {
            changes.on_resource_added(file.path);
        }
    }
    changes.end_changes();
}

// The mount must already be out of the list. A file that some remaining mount still has is told as
// modified, since its content now comes from there; otherwise it is told as removed.
void mounted_resource_loader::announce_dropped(resource_mount const& mount) {
    seen_map seen;
    std::vector<file_info> files;
    memory_arena arena(4096);
    mount.volume->find_files(substring(), mount.prefix, &seen, &files, &arena);
    changes.begin_changes();
    for (file_info const& file : files) {
        if (resource_exists(file.path, nullptr)) {
            changes.on_resource_modified(file.path);
        } else {
            changes.on_resource_removed(file.path);
        }
    }
    changes.end_changes();
}

void mounted_resource_loader::rescan() {
    std::vector<SP<resource_volume>> volumes;
    {
        read_lock_guard guard(&mounts_lock);
        // Rescanning can lead to notifications, so the volumes are collected under the lock and
        // asked after it is released.
        for (resource_mount const& mount : mounts) volumes.push_back(mount.volume);
    }
    for (SP<resource_volume> const& volume : volumes) volume->rescan();
}

// Only folder volumes are asked, as the cast yields null for others; a zip file still loading does
// not count as scanning.
bool mounted_resource_loader::scanning() {
    read_lock_guard guard(&mounts_lock);
    for (resource_mount const& mount : mounts) {
        auto const* folder = dynamic_cast<catalogue_resource_volume const*>(mount.volume.get());
        if (folder && folder->folder()->is_busy()) return true;
    }
    return false;
}

bool mounted_resource_loader::is_mounted(resource_volume const* volume) {
    read_lock_guard guard(&mounts_lock);
    for (resource_mount const& mount : mounts) {
        // Compares identity and not source, so a new volume for the same source does not pass for
        // the old one.
        if (mount.volume == volume) return true;
    }
    return false;
}

// Tries the start-up cache, then the mounts from last to first. The read lock is held throughout,
// so helpers that expect the lock are called instead of the public methods.
bool mounted_resource_loader::read_resource(substring path, string_buffer* out, unsigned long max_size,
                                            read_file_error* error) {
    read_lock_guard guard(&mounts_lock);
    SP<file_data> entry;
    // This first lookup is a cheap test for a usable entry, sparing the stat when there is none or
    // it is larger than the caller allows.
    if (startup_cache_lookup(path, &entry) && entry->contents.size() <= max_size) {
        file_info stat;
        if (stat_unlocked(path, &stat, nullptr) && stat.size >= 0 &&
            startup_cache_lookup_current(path, static_cast<uint64_t>(stat.size),
                                         static_cast<uint64_t>(stat.write_time), max_size, &entry)) {
            *out = substring(entry->contents);
            return true;
        }
    }
    // Set in advance for the case where no mount covers the path or none has the file.
    if (error) *error = read_file_error::not_found;
    for (std::size_t i = mounts.size(); i-- > 0;) {
        resource_mount const& mount = mounts[i];
        if (!path.begins_with(mount.prefix)) continue;
        read_file_error failure = read_file_error::not_found;
        if (mount.volume->read_file(path.substr(mount.prefix.size()), out, max_size, &failure)) {
            file_info stat;
            // The bytes just read are offered to the cache with the size and time found by a stat
            // of the same path. Without a stat the read still succeeds and is merely not recorded.
            if (stat_unlocked(path, &stat, nullptr)) {
                startup_cache_add(path, out->data, out->length, static_cast<uint64_t>(stat.write_time),
                                  static_cast<uint64_t>(stat.size));
            }
            return true;
        }
        // Only a missing file leads on to an earlier mount. With any other failure the overriding
        // file is there but could not be read, and returning an older version from below would
        // hide that.
        if (failure != read_file_error::not_found) {
            if (error) *error = failure;
            return false;
        }
    }
    return false;
}

// Takes over the callback, which passes either to a cached read or to a read operation. Both ways
// end in the same two steps for the caller.
void mounted_resource_loader::read_resource_async(substring path, read_file_callback* callback,
                                                  unsigned long max_size) {
    uint64_t record_time = 0;
    if (startup_cache_wants(path)) {
        file_info stat;
        // A time of 0 is refused because record_time uses 0 for "do not record". A negative size
        // is refused because the cast would turn -1 into 18446744073709551615.
        if (stat_resource(path, &stat, nullptr) && stat.write_time > 0 && stat.size >= 0) {
            SP<file_data> entry;
            if (startup_cache_lookup_current(path, static_cast<uint64_t>(stat.size),
                                             static_cast<uint64_t>(stat.write_time), max_size, &entry)) {
                file_system->scheduler()->push_request(new cached_read_request(path.str(), entry, callback), 0);
                return;
            }
            // The entry was missing or out of date, so the operation is asked to record what it
            // reads.
            record_time = static_cast<uint64_t>(stat.write_time);
        }
    }
    std::vector<resource_mount> copy;
    {
        read_lock_guard guard(&mounts_lock);
        // The operation may run long after this method returns; its own copy leaves it untouched
        // by later calls of set_mounts().
        copy = mounts;
    }
    // Outside the lock: a step may complete at once and run the caller's
    // callback, which may call the loader again.
    (new read_operation(path.str(), callback, max_size, record_time, std::move(copy)))->step();
}

// The caller holds mounts_lock. The first hit from the end wins, so the status belongs to the
// overriding file, and out may be rewritten by several mounts on the way.
bool mounted_resource_loader::stat_unlocked(substring path, file_info* out, string_buffer* full_path) {
    for (std::size_t i = mounts.size(); i-- > 0;) {
        resource_mount const& mount = mounts[i];
        if (!path.begins_with(mount.prefix)) continue;
        if (mount.volume->stat_file(path.substr(mount.prefix.size()), out, full_path)) return true;
    }
    return false;
}

bool mounted_resource_loader::stat_resource(substring path, file_info* out, string_buffer* full_path) {
    read_lock_guard guard(&mounts_lock);
    return stat_unlocked(path, out, full_path);
}

bool mounted_resource_loader::stat_resource_dir(substring path, file_info* out, string_buffer* full_path) {
    for (std::size_t i = mounts.size(); i-- > 0;) {
        resource_mount const& mount = mounts[i];
        // A path inside a mount goes to its volume. The other branch is for the mount's own folder
        // written without its slash: "Packages" against the prefix "Packages/" gets the volume's
        // info(). An empty prefix takes this first branch, so the subtraction below does not wrap
        // around.
        if (path.begins_with(mount.prefix)) {
            if (mount.volume->stat_dir(path.substr(mount.prefix.size()), out, full_path)) return true;
        } else if (path == substring(mount.prefix).substr(0, mount.prefix.size() - 1)) {
            *out = mount.volume->info();
            if (full_path) full_path->append(mount.source);
            return true;
        }
    }
    return false;
}

// The caller holds mounts_lock. Passing a volume as except asks whether the path exists without
// it; null asks all mounts.
bool mounted_resource_loader::exists_unlocked(substring path, resource_volume const* except) {
    for (std::size_t i = mounts.size(); i-- > 0;) {
        resource_mount const& mount = mounts[i];
        if (mount.volume == except || !path.begins_with(mount.prefix)) continue;
        if (mount.volume->file_exists(path.substr(mount.prefix.size()))) return true;
    }
    return false;
}

bool mounted_resource_loader::resource_exists(substring path, resource_volume const* except) {
    read_lock_guard guard(&mounts_lock);
    return exists_unlocked(path, except);
}

// The last mount that accepts the write gets the file; a mount that refuses is passed over for an
// earlier one.
bool mounted_resource_loader::write_resource(substring path, substring data, unsigned int flags) {
    read_lock_guard guard(&mounts_lock);
    for (std::size_t i = mounts.size(); i-- > 0;) {
        resource_mount const& mount = mounts[i];
        if (!path.begins_with(mount.prefix)) continue;
        if (!mount.volume->write_file(path.substr(mount.prefix.size()), data, flags)) continue;
        if (startup_cache_wants(path)) {
            string_buffer where;
            file_info stat;
            // The status is taken from the disk and not from the volume, because a folder volume
            // answers from its catalogue, which may still hold the size and time from before the
            // write.
            if (resolve_unlocked(path, &where) && stat_file(where.c_str(), &stat)) {
                startup_cache_add(path, data.begin, data.length(), static_cast<uint64_t>(stat.write_time),
                                  static_cast<uint64_t>(stat.size));
            }
        }
        return true;
    }
    return false;
}

bool mounted_resource_loader::make_dir(substring path, bool recursive) {
    read_lock_guard guard(&mounts_lock);
    for (std::size_t i = mounts.size(); i-- > 0;) {
        resource_mount const& mount = mounts[i];
        // A mount that cannot create the directory is passed over, and the first success ends the
        // search.
        if (path.begins_with(mount.prefix) && mount.volume->make_dir(path.substr(mount.prefix.size()), recursive)) {
            return true;
        }
    }
    return false;
}

// The caller holds mounts_lock. The first pass needs a file that its volume knows. The second
// needs only a volume able to name a path, which a folder volume can do for a file that does not
// exist yet, so a path for a new file resolves to the last such mount.
bool mounted_resource_loader::resolve_unlocked(substring path, string_buffer* out) {
    // A mount that holds the file and can say where it is, then the last
    // mount that could store it.
    for (std::size_t i = mounts.size(); i-- > 0;) {
        resource_mount const& mount = mounts[i];
        if (!path.begins_with(mount.prefix)) continue;
        substring const rest = path.substr(mount.prefix.size());
        file_info stat;
        if (mount.volume->stat_file(rest, &stat, nullptr) && mount.volume->full_path(rest, out)) return true;
    }
    for (std::size_t i = mounts.size(); i-- > 0;) {
        resource_mount const& mount = mounts[i];
        if (path.begins_with(mount.prefix) && mount.volume->full_path(path.substr(mount.prefix.size()), out)) {
            return true;
        }
    }
    return false;
}

bool mounted_resource_loader::resolve_path(substring path, string_buffer* out) {
    read_lock_guard guard(&mounts_lock);
    return resolve_unlocked(path, out);
}

// The caller holds mounts_lock. The mounts are visited from first to last and share one map of
// seen paths, so a path found in several mounts can be recognised when it turns up again.
void mounted_resource_loader::find_unlocked(substring pattern, std::vector<file_info>* results, memory_arena* arena) {
    seen_map seen;
    for (resource_mount const& mount : mounts) mount.volume->find_files(pattern, mount.prefix, &seen, results, arena);
}

void mounted_resource_loader::find_resources(substring pattern, std::vector<file_info>* results,
                                             memory_arena* arena) {
    read_lock_guard guard(&mounts_lock);
    find_unlocked(pattern, results, arena);
}

// Collects the versions of a named file in the order in which they are to be merged, later ones
// overriding earlier ones. For "Main.menu" the wanted names are "Main.menu" and, where
// platform_name is "Linux", "Main (Linux).menu".
void mounted_resource_loader::find_resource_variants(substring name, bool all_user_copies,
                                                     std::vector<file_info>* results, memory_arena* arena) {
    path_parts const parts = decompose(name);
    // Without an extension there is no place to insert the platform's name, and results is left as
    // it was.
    if (parts.ext.empty()) return;
    string_buffer text;
    std::vector<file_info> found;
    // For "Main.menu" the pattern is "Main*.menu". It also lets in names such as "Mainframe.menu"
    // and variants for other platforms, which the loop below removes.
    find_resources(concat(&text, parts.stem, "*.", parts.ext), &found, arena);
    std::string const platform_variant = parts.stem.str() + " (" + platform_name + ")." + parts.ext.str();
    std::string const user_path = std::string(user_prefix) + name.str();

    // Runs backwards, so that erasing an entry does not shift those still to be checked.
    for (std::size_t i = found.size(); i-- > 0;) {
        substring const path = found[i].path;
        substring const file_name = leaf_name(path);
        // Unless all user copies are asked for, a file below user_prefix is kept only when it lies
        // directly there under the plain name.
        bool const wanted = (file_name == name || file_name == substring(platform_variant)) &&
                            (all_user_copies || !path.begins_with(user_prefix) || path == substring(user_path));
        if (!wanted) found.erase(found.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Within a folder the plain name sorts after its platform variant
    // (" (" before "."); the plain one is merged first.
    for (std::size_t i = 1; i < found.size(); ++i) {
        // "P/Main (Linux).menu" has 19 characters and "P/Main.menu" has 11, so the longer one,
        // standing first, is swapped behind the plain one. Comparing neighbours is enough, as a
        // folder has at most these two names left.
        if (branch_path(found[i].path) == branch_path(found[i - 1].path) &&
            found[i - 1].path.length() > found[i].path.length()) {
            std::swap(found[i], found[i - 1]);
        }
    }
    // The user's own copy overrides everything else.
    auto const user = std::find_if(found.begin(), found.end(),
                                   [&user_path](file_info const& f) { return f.path == substring(user_path); });
    // Rotating moves this one entry to the end and keeps the order of the rest: A, U, B, C becomes
    // A, B, C, U.
    if (user != found.end()) std::rotate(user, user + 1, found.end());
    results->insert(results->end(), found.begin(), found.end());
}

// The loader takes over the listener and deletes it in remove_listeners() or in its destructor.
// The owner is merely a key for finding a group of listeners again.
void mounted_resource_loader::add_listener(void* owner, resource_change_listener* listener) {
    listeners.push_back(listener_entry{owner, listener});
}

// Gives the listener back without deleting it. The loop runs to the end of the list, so a listener
// added more than once is removed completely.
void mounted_resource_loader::remove_listener(resource_change_listener* listener) {
    for (std::size_t i = listeners.size(); i-- > 0;) {
        if (listeners[i].listener == listener) listeners.erase(i);
    }
}

// Unlike remove_listener(), this also deletes the listeners it removes. The pointer is taken out
// and the entry erased first, so a listener that unregisters itself while being destroyed no
// longer finds its entry.
void mounted_resource_loader::remove_listeners(void* owner) {
    for (std::size_t i = listeners.size(); i-- > 0;) {
        if (listeners[i].owner != owner) continue;
        resource_change_listener* const listener = listeners[i].listener;
        listeners.erase(i);
        delete listener;
    }
}
