/*
 * Answers for a folder on disk from two sorted maps, files and dirs, that rescan() builds and
 * swaps in under the lock. Each path from a caller first passes stays_inside(), and
 * absolute_path() then joins it to the root where the disk is touched. Existence checks, stats,
 * searches and asynchronous reads consult the maps, while synchronous reads, writes and folder
 * creation go to the disk, so what they touch may be newer than the snapshot. rescan() then walks
 * the old and new file maps side by side to tell the listeners what differs.
 */
#include "app/resources/folder_resource_volume.h"

#include <utility>
#include <vector>

#include "core/async_file_system.h"
#include "core/file_operations.h"
#include "core/memory_arena.h"
#include "core/parsed_pattern.h"
#include "core/resource_loader.h"
#include "core/scan_dir.h"
#include "core/string_buffer.h"
#include "core/write_file.h"

namespace {

// A path inside the folder: components separated by single "/", none of
// them "." or "..", no leading "/". The empty path is the folder itself.
bool stays_inside(substring path) {
    if (path.empty()) return true;
    char const* part = path.begin;
    for (char const* p = path.begin;; ++p) {
        // The end of the path closes a component just as a slash does, so the last one gets the
        // same test: "a/b" passes, while "a/" fails on its empty last component.
        if (p == path.end || *p == '/') {
            substring const component(part, p);
            if (component.empty() || component == "." || component == "..") return false;
            if (p == path.end) return true;
            part = p + 1;
        } else if (*p == '\0') {
            // The path is later handed on as a C string, which a zero byte would cut short, so the
            // path opened would not be the one checked.
            return false;
        }
    }
}

// Folders a recursive scan may enter; `user` is the folder filter.
bool enter_folder(file_info const* dir, void* user) {
    auto const* folder_filter = static_cast<include_exclude_filter const*>(user);
    return dir_wildcard_match(*folder_filter, leaf_name(dir->path), branch_path(dir->path));
}

}  // namespace

bool folder_resource_volume::path_order::operator()(std::string const& a, std::string const& b) const {
    substring x(a);
    substring y(b);
    for (;;) {
        // Compares one component at a time. For "b.txt" and "a/c.txt" only the second has a slash,
        // so the file "b.txt" comes first although "a" sorts before "b".
        char const* const x_slash = x.find('/');
        char const* const y_slash = y.find('/');
        substring const x_name(x.begin, x_slash ? x_slash : x.end);
        substring const y_name(y.begin, y_slash ? y_slash : y.end);
        if (x_name != y_name) {
            // A folder's files come before its subfolders.
            if (!x_slash != !y_slash) return !x_slash;
            int const order = compare(x_name, y_name);
            // Names that differ but tie under compare are told apart by the substring's own
            // comparison, so the maps can hold both as separate keys.
            return order != 0 ? order < 0 : x_name.compare(y_name) < 0;
        }
        // The components so far are equal and at least one path ends here. The shorter one comes
        // first, and two equal paths give false, as std::map requires of its ordering.
        if (!x_slash || !y_slash) return !x_slash && y_slash;
        x = substring(x_slash + 1, x.end);
        y = substring(y_slash + 1, y.end);
    }
}

folder_resource_volume::folder_resource_volume(std::string root, std::string prefix,
                                               include_exclude_filter file_filter,
                                               include_exclude_filter folder_filter, path_compare_function compare,
                                               async_file_system* file_system, resource_change_listener* changes)
    : root(std::move(root)),
      prefix(prefix.empty() || prefix.back() != '/' ? prefix : prefix.substr(0, prefix.size() - 1)),
      compare(compare),
      file_system(file_system),
      changes(changes),
      file_filter(std::move(file_filter)),
      folder_filter(std::move(folder_filter)),
      files(path_order{compare}),
      dirs(path_order{compare}) {}

// With root "/p", "a/b" becomes "/p/a/b" and the empty path becomes "/p". A refused path leaves
// *out untouched.
bool folder_resource_volume::absolute_path(substring path, std::string* out) const {
    if (!stays_inside(path)) return false;
    *out = root;
    if (!path.empty()) {
        *out += '/';
        out->append(path.begin, path.length());
    }
    return true;
}

// With root "/p" and path "a/b.txt", the folder filter is asked about "a" in "/p", then the file
// filter about "b.txt" in "/p/a". The snapshot is not consulted.
bool folder_resource_volume::is_excluded(substring path) const {
    std::string folder = root;
    substring rest = path;
    // Every folder between the root and the file must pass the folder filter.
    while (char const* slash = rest.find('/')) {
        substring const name(rest.begin, slash);
        if (!dir_wildcard_match(folder_filter, name, folder)) return true;
        folder += '/';
        folder.append(name.begin, name.length());
        rest = substring(slash + 1, rest.end);
    }
    return !wildcard_match(file_filter, rest, folder);
}

// Replaces only the folder filter; the file filter stays as constructed. An unchanged filter
// returns early and saves a scan of the disk.
void folder_resource_volume::set_filters(include_exclude_filter const& filter) {
    include_exclude_filter rebased = rebase_filter(filter, root);
    {
        lock_guard guard(&lock);
        if (rebased == folder_filter) return;
        folder_filter = std::move(rebased);
    }
    // Called after the guard's scope has closed, because rescan() takes the lock itself and calls
    // listeners.
    rescan();
}

bool folder_resource_volume::read_file(substring path, string_buffer* out, unsigned long max_size,
                                       read_file_error* error) {
    std::string absolute;
    // A path that would leave the folder counts as excluded from the start, so is_excluded() only
    // sees well-formed paths and the caller gets the same not_found for both.
    bool excluded = !absolute_path(path, &absolute);
    if (!excluded) {
        lock_guard guard(&lock);
        excluded = is_excluded(path);
    }
    if (excluded) {
        if (error) *error = read_file_error::not_found;
        return false;
    }
    return ::read_file(absolute.c_str(), out, max_size, error);
}

void folder_resource_volume::read_file_async(substring path, read_file_callback* callback, unsigned long max_size) {
    std::string absolute;
    bool held = false;
    if (absolute_path(path, &absolute)) {
        lock_guard guard(&lock);
        // Unlike read_file(), this goes by the snapshot: a file created since the last rescan is
        // not held yet and is answered as missing.
        held = files.count(path.str()) != 0;
    }
    if (held) {
        file_system->read_file(absolute, callback, max_size, 0);
        return;
    }
    // A missing file still completes the request: both callbacks run here, on the calling thread,
    // with null data and length 0, before read_file_async returns. The callback is then deleted,
    // so the caller must not use it afterwards.
    callback->on_worker(path, nullptr, 0);
    callback->on_requester(path, nullptr, 0);
    delete callback;
}

file_info folder_resource_volume::info() {
    file_info result;
    result.write_time = file_write_time(root.c_str());
    return result;
}

bool folder_resource_volume::dir_exists(substring path) {
    if (!stays_inside(path)) return false;
    lock_guard guard(&lock);
    // scan() leaves the root itself out of dirs, so the empty path is answered separately.
    return path.empty() || dirs.count(path.str()) != 0;
}

bool folder_resource_volume::stat_dir(substring path, file_info* out, string_buffer* full_path) {
    std::string absolute;
    if (path.empty() || !absolute_path(path, &absolute)) return false;
    {
        lock_guard guard(&lock);
        auto const it = dirs.find(path.str());
        if (it == dirs.end()) return false;
        out->size = 0;
        out->write_time = it->second.write_time;
    }
    // The path points into the caller's buffer, never into the snapshot,
    // which the next rescan replaces.
    if (full_path) {
        *full_path = absolute;
        out->path = substring(full_path->data, full_path->data + full_path->length);
    }
    return true;
}

bool folder_resource_volume::file_exists(substring path) {
    if (!stays_inside(path)) return false;
    lock_guard guard(&lock);
    return files.count(path.str()) != 0;
}

bool folder_resource_volume::stat_file(substring path, file_info* out, string_buffer* full_path) {
    *out = file_info();
    std::string absolute;
    if (!absolute_path(path, &absolute)) return false;
    {
        lock_guard guard(&lock);
        auto const it = files.find(path.str());
        if (it == files.end()) return false;
        out->size = it->second.size;
        out->write_time = it->second.write_time;
        out->flags = it->second.flags;
    }
    if (full_path) {
        *full_path = absolute;
        out->path = substring(full_path->data, full_path->data + full_path->length);
    }
    return true;
}

bool folder_resource_volume::write_file(substring path, substring data, unsigned int flags) {
    std::string absolute;
    if (path.empty() || !absolute_path(path, &absolute)) return false;
    // The snapshot is not updated here, so file_exists() does not know a new file until the next
    // rescan, which also announces it.
    return ::write_file(absolute.c_str(), data.begin, data.length(), flags);
}

bool folder_resource_volume::make_dir(substring path, bool recursive) {
    std::string absolute;
    if (path.empty() || !absolute_path(path, &absolute)) return false;
    // Mode 0700 gives access to the owner alone.
    return recursive ? create_dir_and_parents(absolute.c_str(), 0700) : create_dir(absolute.c_str(), 0700);
}

// Only builds the path; it does not look whether anything exists there.
bool folder_resource_volume::full_path(substring path, string_buffer* out) {
    std::string absolute;
    if (!absolute_path(path, &absolute)) return false;
    *out = absolute;
    return true;
}

void folder_resource_volume::scan(entry_map* new_files, entry_map* new_dirs) const {
    include_exclude_filter folders;
    include_exclude_filter names;
    {
        // The filters are copied so that the walk over the disk runs without the lock and readers
        // on other threads are not held up by it.
        lock_guard guard(&lock);
        folders = folder_filter;
        names = file_filter;
    }
    std::vector<file_info> entries;
    memory_arena arena;
    scan_dir(root, substring(), true, enter_folder, &folders, &entries, &arena);
    // Cuts the root and its slash off each path: with root "/p", skip is 3 and "/p/a/b.txt"
    // becomes "a/b.txt". An entry no longer than that has no name below the root.
    unsigned long const skip = root.size() + 1;
    for (file_info const& entry : entries) {
        if (entry.path.length() <= skip) continue;
        std::string relative(entry.path.begin + skip, entry.path.end);
        stamp const s{entry.size, entry.write_time, entry.flags};
        if (entry.flags & file_info::directory) {
            // A folder the filter keeps out is still listed by its parent.
            if (dir_wildcard_match(folders, leaf_name(entry.path), branch_path(entry.path))) {
                new_dirs->emplace(std::move(relative), s);
            }
        } else if (wildcard_match(names, leaf_name(entry.path), branch_path(entry.path))) {
            new_files->emplace(std::move(relative), s);
        }
    }
}

// The new maps are filled aside and moved in together under the lock, so a reader sees either the
// old snapshot or the new one, never a half-filled one. Rescans must not overlap.
void folder_resource_volume::rescan() {
    entry_map new_files(path_order{compare});
    entry_map new_dirs(path_order{compare});
    scan(&new_files, &new_dirs);
    entry_map old_files(path_order{compare});
    {
        lock_guard guard(&lock);
        // The old files are kept for the comparison below. Old folders are not, since only changes
        // to files are announced.
        old_files = std::move(files);
        files = std::move(new_files);
        dirs = std::move(new_dirs);
    }
    // Listeners may call back into the volume, so they hear of it unlocked;
    // only this thread replaces the snapshot, so it is read here unlocked.
    announce_changes(old_files, files);
}

void folder_resource_volume::announce_changes(entry_map const& old_files, entry_map const& new_files) {
    // Modifications and removals in the order met, additions after them.
    std::vector<std::pair<bool, std::string>> changed;  // (removed, path)
    std::vector<std::string> added;
    path_order const order{compare};
    auto old_it = old_files.begin();
    auto new_it = new_files.begin();
    std::string const base = prefix + "/";
    // A merge of two maps sorted by the same order. With old files a, b, c and new files b
    // (altered) and d, it records a removed, b modified and c removed, then d added.
    while (old_it != old_files.end() || new_it != new_files.end()) {
        if (new_it == new_files.end() || (old_it != old_files.end() && order(old_it->first, new_it->first))) {
            changed.emplace_back(true, base + old_it->first);
            ++old_it;
        } else if (old_it == old_files.end() || order(new_it->first, old_it->first)) {
            added.push_back(base + new_it->first);
            ++new_it;
        } else {
            // Neither path sorts before the other, so it is the same file; it counts as modified
            // when its size, write time or flags differ.
            if (!(old_it->second == new_it->second)) changed.emplace_back(false, base + new_it->first);
            ++old_it;
            ++new_it;
        }
    }
    // Without differences the listeners hear nothing at all, not even an empty batch.
    if (changed.empty() && added.empty()) return;
    changes->begin_changes();
    for (auto const& [was_removed, path] : changed) {
        if (was_removed) {
            changes->on_resource_removed(path);
        } else {
            changes->on_resource_modified(path);
        }
    }
    for (std::string const& path : added) changes->on_resource_added(path);
    changes->end_changes();
}

void folder_resource_volume::find_files(substring pattern, substring prefix, seen_map* seen,
                                        std::vector<file_info>* results, memory_arena* arena) {
    parsed_pattern const parsed = parse_pattern(pattern);
    string_buffer resource_path;
    // Held for the whole walk, so a rescan cannot replace the map under the iteration; the pattern
    // is parsed before it is taken.
    lock_guard guard(&lock);
    for (auto const& [path, s] : files) {
        // Only the last component is matched, so a pattern finds files at any depth; an empty
        // pattern takes every file.
        if (!pattern.empty() && !wildcard_match(parsed, leaf_name(path))) continue;
        // This prefix is the caller's argument, which hides the member of the same name.
        concat(&resource_path, prefix, path);
        file_info info;
        info.size = s.size;
        info.write_time = s.write_time;
        info.change_time = 0;
        info.flags = s.flags;
        merge_found_file(seen, results, arena, substring(resource_path.data, resource_path.data + resource_path.length),
                         info);
    }
}
