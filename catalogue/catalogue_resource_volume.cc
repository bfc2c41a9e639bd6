/*
 * Answers resource requests for one folder: the path is vetted and made absolute, then the answer
 * comes from the catalogue under its read lock or, for synchronous reads and writes, from the
 * disk. In the other direction it listens to the catalogue and rewrites file notifications as
 * resource paths below the mount prefix. Changes and removals are passed on as they arrive, while
 * additions wait in added_files until end_changes(). The flag batch_open pairs the listeners'
 * begin and end calls, so a merge without file news stays silent.
 */
#include "catalogue/catalogue_resource_volume.h"

#include "core/async_file_system.h"
#include "core/file_operations.h"
#include "core/memory_arena.h"
#include "core/read_write_lock.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "core/write_file.h"

namespace {

// A path inside the folder: components separated by single "/", none of
// them "." or "..", no NUL, no leading "/". The empty path is the folder.
bool stays_inside(substring path) {
    // The empty path names the folder itself, so callers that need a file must refuse it on their
    // own, as read_file() and write_file() do.
    if (path.empty()) return true;
    char const* part = path.begin;
    for (char const* p = path.begin;; ++p) {
        // The end of the path counts as a separator, so the last component is checked like the
        // others. For "a/" the slash accepts "a" and moves part to the end, where the component is
        // empty and the path is refused; "a//b" fails at its second slash. Whole components are
        // compared, so "..a" passes.
        if (p == path.end || *p == '/') {
            substring const component(part, p);
            if (component.empty() || component == "." || component == "..") return false;
            if (p == path.end) return true;
            part = p + 1;
        } else if (*p == '\0') {
            // The disk calls below take C strings, which would end at the NUL and name a different
            // file than the one checked here.
            return false;
        }
    }
}

substring view(string_buffer const& buffer) { return substring(buffer.data, buffer.data + buffer.length); }

}  // namespace

// The prefix loses one final "/", so "Packages/" is kept as "Packages", the form handed to
// prefixed_path(). Registering comes last, when the members that the notifications use are set.
catalogue_resource_volume::catalogue_resource_volume(SP<::catalogue> folder, async_file_system* file_system,
                                                     resource_change_listener* changes, std::string const& prefix)
    : catalogue(std::move(folder)),
      file_system(file_system),
      changes(changes),
      prefix(!prefix.empty() && prefix.back() == '/' ? prefix.substr(0, prefix.size() - 1) : prefix) {
    catalogue->add_listener(this);
}

catalogue_resource_volume::~catalogue_resource_volume() {
    // Unregistering comes before stop(), so that nothing the catalogue tells from here on reaches
    // a half-destroyed volume.
    catalogue->remove_listener(this);
    // A folder nobody mounts any more needs no more listings or watching; a
    // running scan drains and still completes its mount's countdown.
    catalogue->stop();
}

// Callers must check the result: on false, out has not been written. The catalogue is not asked
// whether the path exists, so a file about to be created can be named too.
bool catalogue_resource_volume::absolute_path(substring path, string_buffer* out) const {
    if (!stays_inside(path)) return false;
    if (path.empty()) {
        *out = catalogue->root_path();
    } else {
        catalogue->absolute_path(path, out);
    }
    return true;
}

void catalogue_resource_volume::resource_path(catalogue_file const* file, string_buffer* out) const {
    file->prefixed_path(prefix, out);
}

// The filter arrives in terms of the loader's paths and is rebased onto this folder's root before
// the catalogue gets it.
void catalogue_resource_volume::set_filters(include_exclude_filter const& filter) {
    catalogue->set_folder_filter(rebase_filter(filter, catalogue->root_path()));
}

// An excluded path is reported as not_found, which lets the loader go on to an earlier mount. A
// file the catalogue has not listed yet can still be read, because the exclusion test is the sole
// question put to it.
bool catalogue_resource_volume::read_file(substring path, string_buffer* out, unsigned long max_size,
                                          read_file_error* error) {
    string_buffer absolute;
    bool excluded = path.empty() || !absolute_path(path, &absolute);
    if (!excluded) {
        // The lock covers the filter test alone and is released before the disk is read, so a slow
        // read does not hold up a merge.
        read_lock_guard guard(catalogue->read_lock());
        excluded = catalogue->is_excluded(path);
    }
    if (excluded) {
        if (error) *error = read_file_error::not_found;
        return false;
    }
    return ::read_file(absolute.c_str(), out, max_size, error);
}

// Takes over the callback. Unlike read_file() this needs the file to be in the catalogue, so a
// missing file is answered without a trip to an I/O worker.
void catalogue_resource_volume::read_file_async(substring path, read_file_callback* callback,
                                                unsigned long max_size) {
    string_buffer absolute;
    bool held = false;
    if (absolute_path(path, &absolute)) {
        read_lock_guard guard(catalogue->read_lock());
        held = catalogue->find_file(view(absolute)) != nullptr;
    }
    if (held) {
        file_system->read_file(view(absolute), callback, max_size, 0);
        return;
    }
    // A miss runs both halves of the callback at once on the calling thread, with null data, and
    // then deletes it. The caller must be ready for its callback to finish before this method
    // returns.
    callback->on_worker(path, nullptr, 0);
    callback->on_requester(path, nullptr, 0);
    delete callback;
}

// Describes the folder itself. The modification time is read from the disk; size and change time
// stay at -1 for unknown.
file_info catalogue_resource_volume::info() {
    file_info result;
    result.path = substring();
    result.size = -1;
    result.change_time = -1;
    std::string const root = catalogue->root_path().str();
    result.write_time = file_write_time(root.c_str());
    return result;
}

bool catalogue_resource_volume::dir_exists(substring path) {
    string_buffer absolute;
    if (!absolute_path(path, &absolute)) return false;
    read_lock_guard guard(catalogue->read_lock());
    return catalogue->find_dir(view(absolute)) != nullptr;
}

// The unnamed last parameter is left untouched, so a caller that passes a buffer for the full path
// gets nothing in it.
bool catalogue_resource_volume::stat_dir(substring path, file_info* out, string_buffer*) {
    string_buffer absolute;
    if (!absolute_path(path, &absolute)) return false;
    read_lock_guard guard(catalogue->read_lock());
    catalogue_dir const* dir = catalogue->find_dir(view(absolute));
    if (!dir) return false;
    // The catalogue keeps no modification time of directories; the status
    // change time of the entry moves whenever its content changes.
    out->path = dir->path;
    out->size = 0;
    out->write_time = static_cast<int64_t>(dir->change_time);
    return true;
}

bool catalogue_resource_volume::file_exists(substring path) {
    string_buffer absolute;
    if (path.empty() || !absolute_path(path, &absolute)) return false;
    read_lock_guard guard(catalogue->read_lock());
    return catalogue->find_file(view(absolute)) != nullptr;
}

bool catalogue_resource_volume::stat_file(substring path, file_info* out, string_buffer* full_path) {
    *out = file_info();
    // The result has been reset by now, so a failed lookup leaves a blank status rather than
    // values from an earlier call.
    string_buffer absolute;
    if (path.empty() || !absolute_path(path, &absolute)) return false;
    read_lock_guard guard(catalogue->read_lock());
    catalogue_file const* file = catalogue->find_file(view(absolute));
    if (!file) return false;
    out->size = static_cast<int64_t>(file->size);
    out->write_time = static_cast<int64_t>(file->write_time);
    out->flags = file->flags;
    // The path in the result is a view into the caller's buffer. It is set only when there is such
    // a buffer, and holds as long as the buffer is neither changed nor freed.
    if (full_path) {
        file->path(full_path);
        out->path = view(*full_path);
    }
    return true;
}

// Writes to the disk without touching the catalogue, so file_exists(), stat_file() and
// asynchronous reads know of a new file only after a later listing has been merged.
bool catalogue_resource_volume::write_file(substring path, substring data, unsigned int flags) {
    string_buffer absolute;
    if (path.empty() || !absolute_path(path, &absolute)) return false;
    return ::write_file(absolute.c_str(), data.begin, data.length(), flags);
}

// New directories get mode 0700, open to their owner alone.
bool catalogue_resource_volume::make_dir(substring path, bool recursive) {
    string_buffer absolute;
    if (path.empty() || !absolute_path(path, &absolute)) return false;
    return recursive ? create_dir_and_parents(absolute.c_str(), 0700) : create_dir(absolute.c_str(), 0700);
}

// Succeeds for a path that does not exist, which the loader relies on to name a place for a new
// file.
bool catalogue_resource_volume::full_path(substring path, string_buffer* out) {
    string_buffer absolute;
    if (!absolute_path(path, &absolute)) return false;
    *out = view(absolute);
    return true;
}

void catalogue_resource_volume::rescan() { catalogue->rescan_all(nullptr); }

void catalogue_resource_volume::find_files(substring pattern, substring mount_prefix, seen_map* seen,
                                           std::vector<file_info>* results, memory_arena* arena) {
    substring const base = mount_prefix.ends_with("/") ? mount_prefix.substr(0, mount_prefix.length() - 1)
                                                       : mount_prefix;
    std::vector<catalogue_file*> found;
    // Held to the end of the method, since the entries in found belong to the catalogue and a
    // merge could remove them during the loop.
    read_lock_guard guard(catalogue->read_lock());
    catalogue->find_files(pattern, &found);
    string_buffer path;
    for (catalogue_file const* file : found) {
        file->prefixed_path(base, &path);
        file_info info;
        info.size = static_cast<int64_t>(file->size);
        info.write_time = static_cast<int64_t>(file->write_time);
        info.change_time = 0;
        info.flags = file->flags;
        merge_found_file(seen, results, arena, view(path), info);
    }
}

// Safe to call before each notification: the first call of a batch tells the listeners, later ones
// return at once.
void catalogue_resource_volume::open_batch() {
    if (batch_open) return;
    batch_open = true;
    changes->begin_changes();
}

void catalogue_resource_volume::begin_changes() {}

// With additions waiting, the batch is opened even if nothing was changed or removed. The list is
// moved out before the listeners run, so the member is already empty for whatever they set off.
// Without any news batch_open is still false, and the listeners hear neither begin nor end.
void catalogue_resource_volume::end_changes() {
    if (!added_files.empty()) open_batch();
    std::vector<catalogue_file*> const added = std::move(added_files);
    added_files.clear();
    string_buffer path;
    for (catalogue_file const* file : added) {
        resource_path(file, &path);
        changes->on_resource_added(view(path));
    }
    if (!batch_open) return;
    batch_open = false;
    changes->end_changes();
}

void catalogue_resource_volume::file_changed(catalogue_file* file, int64_t, uint64_t) {
    open_batch();
    string_buffer path;
    resource_path(file, &path);
    changes->on_resource_modified(view(path));
}

void catalogue_resource_volume::file_added(catalogue_file* file, int64_t, uint64_t) { added_files.push_back(file); }

// The entry still stands in the tree during this call, so its path can be built from it;
// afterwards the pointer must not be kept.
void catalogue_resource_volume::file_removed(catalogue_file* file, int64_t, uint64_t) {
    open_batch();
    string_buffer path;
    resource_path(file, &path);
    changes->on_resource_removed(view(path));
}

// Tells a directory's own files first and then descends. The zeros stand in for position and tag,
// which file_removed() ignores.
void catalogue_resource_volume::removed_files_of(catalogue_dir const* dir) {
    for (catalogue_file* file : dir->files) file_removed(file, 0, 0);
    for (catalogue_dir const* sub : dir->subdirs) removed_files_of(sub);
}

// A removed directory arrives as one notification, but resource listeners know files only, so it
// is spelled out file by file.
void catalogue_resource_volume::dir_removed(catalogue_dir* dir, int64_t, uint64_t) { removed_files_of(dir); }
