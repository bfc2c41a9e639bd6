/*
 * Keeps the tree of one folder, the map from paths to its directories and the queue of rescans,
 * and answers lookups on them. The constructor prepares the filters, starts the watch and asks for
 * the root's stat; the reply clears the initial busy state and requests the first scan. Later
 * requests from the owner, from filter changes and from watch events all go through rescan(),
 * which runs one operation at a time and queues the rest. A single reference to the catalogue is
 * held from the first operation to the last, and start_next_operation() gives it up when the queue
 * is empty.
 */
#include "catalogue/catalogue.h"

#include <algorithm>
#include <sstream>

#include "catalogue/catalogue_rescan_operation.h"
#include "core/async_file_system.h"
#include "core/file_operations.h"
#include "core/string_buffer.h"
#include "core/wildcard_match.h"
#include "platform/file_watch/watch.h"

// The constructor reads this once, so changing it later neither starts nor ends the watch of a
// catalogue that already exists.
bool catalogue_watch_enabled = true;

// Stats and resolves the root, then starts the first scan.
class catalogue_root_stat_callback final : public stat_file_callback {
public:
    catalogue_root_stat_callback(catalogue* owner, catalogue_loaded_callback* loaded) : owner(owner), loaded(loaded) {}
    // The callback is still held here only if on_requester never ran, since that takes it out
    // first.
    ~catalogue_root_stat_callback() override { delete loaded; }
    // Links are resolved to canonical paths, so the root is too: a root
    // reached through a link, or spelt with "..", still holds its links.
    void on_worker(substring path, bool, file_info const*) override {
        std::string const owned = path.str();
        // A path that cannot be resolved is kept as it was given. The result stays in this object
        // until on_requester moves it over, so the worker thread does not write to the catalogue.
        if (!::resolve_path(owned.c_str(), &resolved)) resolved = owned;
    }
    void on_requester(substring, bool ok, file_info const* info) override;

private:
    // This reference keeps the catalogue alive until the reply has been handled, even if its owner
    // lets go of it in the meantime.
    SP<catalogue> owner;
    catalogue_loaded_callback* loaded;
    std::string resolved;
};

namespace {

// Patterns without a "/" match a name anywhere; watch reports name paths
// below the root, so they become path patterns for the directory and for
// everything below it.
std::vector<parsed_pattern> watch_patterns(std::vector<parsed_pattern> const& patterns) {
    std::vector<parsed_pattern> out;
    for (parsed_pattern const& pattern : patterns) {
        if (pattern.kind == pcPATTERN_WITH_PATH) {
            out.push_back(pattern);
            continue;
        }
        out.emplace_back("*/" + pattern.text, pcPATTERN_WITH_PATH);
        out.emplace_back("*/" + pattern.text + "/*", pcPATTERN_WITH_PATH);
    }
    return out;
}

void find_files_in(catalogue_dir const* dir, parsed_pattern const& pattern, substring prefix, bool literal,
                   path_compare_function compare, std::vector<catalogue_file*>* out) {
    auto first = dir->files.begin();
    if (!prefix.empty()) {
        // Starts at the first name that does not sort before the prefix. This relies on the files
        // being sorted by the same compare function; the names after that point are still tested
        // one by one.
        first = std::lower_bound(dir->files.begin(), dir->files.end(), prefix,
                                 [compare](catalogue_file const* f, substring p) { return compare(f->name, p) < 0; });
    }
    for (auto it = first; it != dir->files.end(); ++it) {
        if (wildcard_match(pattern, (*it)->name)) out->push_back(*it);
        // Names rise strictly within a directory, so for a pattern without wildcards the first
        // candidate is the only one that can match. The subdirectories are still searched.
        if (literal) break;
    }
    for (catalogue_dir const* sub : dir->subdirs) find_files_in(sub, pattern, prefix, literal, compare, out);
}

void find_dirs_matching_in(catalogue_dir const* dir, std::vector<parsed_pattern> const& patterns,
                           std::vector<catalogue_dir*>* out) {
    for (catalogue_dir* sub : dir->subdirs) {
        if (wildcard_match(patterns, sub->name())) out->push_back(sub);
    }
    // The search goes on below directories that matched as well, so a match nested inside another
    // is also reported.
    for (catalogue_dir const* sub : dir->subdirs) find_dirs_matching_in(sub, patterns, out);
}

void find_dirs_with_flags_in(catalogue_dir const* dir, uint32_t want, uint32_t stop, std::vector<catalogue_dir*>* out) {
    for (catalogue_dir* sub : dir->subdirs) {
        // A stop flag cuts off the directory and everything below it, even if a wanted flag is set
        // too. With want 0x100 and stop 0x2, flags 0x102 end the search there, while flags 0x1 are
        // not reported but are searched below.
        if (!(sub->flags & stop) && (sub->flags & want)) out->push_back(sub);
    }
    for (catalogue_dir const* sub : dir->subdirs) {
        if (!(sub->flags & stop)) find_dirs_with_flags_in(sub, want, stop, out);
    }
}

}  // namespace

void catalogue_root_stat_callback::on_requester(substring, bool ok, file_info const* info) {
    // Ownership passes to on_root_stat. Without the exchange the destructor would delete the
    // callback a second time.
    catalogue_loaded_callback* const first = std::exchange(loaded, nullptr);
    // Has to be set before on_root_stat, because that call starts the first scan.
    owner->resolved_root = std::move(resolved);
    owner->on_root_stat(ok, ok ? info->inode : 0, ok ? info->device : 0, first);
}

void catalogue_file::path(string_buffer* out) const {
    concat(out, dir->path, "/", name);
}

void catalogue_file::relative_path(string_buffer* out) const {
    catalogue_dir const* top = dir;
    while (top->parent) top = top->parent;
    // A file directly in the root has no folder part, and skipping the root's length plus one
    // would run past the end of the path.
    if (dir == top) {
        *out = name;
        return;
    }
    // With the root /src, a file c.h in /src/a/b gives substr(5), which is a/b, and so a/b/c.h.
    concat(out, dir->path.substr(top->path.length() + 1), "/", name);
}

void catalogue_file::prefixed_path(substring prefix, string_buffer* out) const {
    string_buffer relative;
    relative_path(&relative);
    concat(out, prefix, "/", substring(relative.data, relative.data + relative.length));
}

catalogue_dir::catalogue_dir() { arena.set_block_size(1024, 4096); }

catalogue_dir::~catalogue_dir() {
    // The files are not deleted one by one, as they lie in the arena. The subdirectories go first,
    // while the arena that holds their paths still exists. The catalogue's path map is not
    // touched, so whoever deletes a subtree must also take its entries out of the map.
    for (catalogue_dir* sub : subdirs) delete sub;
}

catalogue::catalogue(async_file_system* file_system, std::string root_path,
                     include_exclude_filter const& file_filter, include_exclude_filter const& folder_filter,
                     std::vector<parsed_pattern> binary_patterns, std::vector<parsed_pattern> file_keep_patterns,
                     std::vector<parsed_pattern> folder_keep_patterns, bool follow_symlinks, path_functions names,
                     catalogue_loaded_callback* loaded, uint32_t priority)
    : file_system(file_system),
      dirs(16, catalogue_path_hash{names.hash}, catalogue_path_equal{}),
      priority(priority),
      files_filter(file_filter),
      folders_filter(folder_filter),
      binary_patterns(std::move(binary_patterns)),
      file_keep_patterns(std::move(file_keep_patterns)),
      folder_keep_patterns(std::move(folder_keep_patterns)),
      name_functions(names),
      follow_symlinks(follow_symlinks) {
    // The copy lives as long as the root and ends in a zero byte. Both matter: the map's key is a
    // view of it, and px_watch_create gets it as a C string.
    char const* copy = dupcstr(root_path, &root.arena);
    root.path = substring(copy, copy + root_path.size());
    dirs.emplace(root.path, &root);
    prepare_filters();
    if (catalogue_watch_enabled) {
        watch = px_watch_create(root.path.begin, file_system, on_watch_event, this);
    }
    // The busy flag is still true from its initialiser, so rescans and watch events that arrive
    // before the reply wait in the queue.
    file_system->stat_file(root.path, new catalogue_root_stat_callback(this, loaded), static_cast<int>(priority));
}

catalogue::~catalogue() {
    // The watch goes first because its callback holds a plain pointer to this object.
    if (watch) px_watch_destroy(watch);
    for (catalogue_rescan_operation* op : queued) delete op;
}

void catalogue::prepare_filters() {
    std::string const folder = root.path.str();
    expand_catalog_relative_patterns(&files_filter.include, folder);
    expand_catalog_relative_patterns(&files_filter.exclude, folder);
    expand_catalog_relative_patterns(&folders_filter.include, folder);
    expand_catalog_relative_patterns(&folders_filter.exclude, folder);
    expand_catalog_relative_patterns(&binary_patterns, folder);
    // Built from the patterns already expanded above, so the order matters. This function has to
    // run after every change of the folder filter, or events would still be judged by the old one.
    watch_event_filter.include = watch_patterns(folders_filter.include);
    watch_event_filter.exclude = watch_patterns(folders_filter.exclude);
}

void catalogue::on_root_stat(bool ok, uint64_t inode, uint64_t device, catalogue_loaded_callback* loaded) {
    if (ok) {
        write_lock_guard guard(&tree_lock);
        root.identity[0] = inode;
        root.identity[1] = device;
    }
    // Clearing the flag lets this rescan start at once, ahead of requests that queued up
    // meanwhile. If the stat failed, the identity stays zero and the scan is started all the same.
    // Without a callback, the request may join the newest waiting operation, which then runs
    // first.
    busy = false;
    rescan(root.path, false, loaded);
}

void catalogue::rescan(substring path, bool recursive, catalogue_loaded_callback* callback) {
    catalogue_rescan_operation* op;
    // A request with a callback gets an operation of its own, and one that already has a callback
    // is not extended, so that a callback hears about exactly the paths it was asked for with.
    if (callback || queued.empty() || queued.back()->has_callback()) {
        op = new catalogue_rescan_operation(this, callback);
    } else {
        op = queued.back();
        // Taken off the end and, while another operation runs, put back at the end below, so the
        // queue's order does not change.
        queued.pop_back();
    }
    op->add_path(path, recursive);
    if (busy) {
        queued.push_back(op);
        return;
    }
    current = op;
    // Set before start(), so a rescan requested from inside it is queued instead of starting a
    // second operation.
    busy = true;
    retain();  // the run's reference, handed from operation to operation
    op->start();
}

void catalogue::rescan_all(catalogue_loaded_callback* callback) { rescan(root.path, true, callback); }

void catalogue::start_next_operation() {
    // The reference taken in rescan() is neither renewed nor dropped between operations. It is
    // released once nothing waits, as the last step, since no member may be touched after it.
    if (queued.empty()) {
        current = nullptr;
        busy = false;
        release();  // may destroy the catalogue
        return;
    }
    current = queued.front();
    queued.erase(queued.begin());
    current->start();
}

void catalogue::stop() {
    if (current) current->cancel();
    for (catalogue_rescan_operation* op : queued) delete op;
    queued.clear();
    if (watch) px_watch_destroy(watch);
    // Null makes is_watching() false and keeps the destructor from destroying the watch again.
    watch = nullptr;
}

void catalogue::on_watch_event(char const* path, int flags, void* user_data) {
    auto* self = static_cast<catalogue*>(user_data);
    substring const reported(path);
    // An event for the root itself skips the filter, which judges folders below it.
    if (reported != self->root.path) {
        substring const below = reported.length() > self->root.path.length()
                                    ? reported.substr(self->root.path.length())
                                    : reported;
        path_parts const parts = decompose(below);
        if (!wildcard_match(self->watch_event_filter, parts.name, parts.dir)) return;
    }
    // The lowest bit of the flags asks for all descendants; otherwise the one path is listed
    // again.
    self->rescan(reported, (flags & 1) != 0, nullptr);
}

void catalogue::set_filters(include_exclude_filter const& file_filter, include_exclude_filter const& folder_filter,
                            std::vector<parsed_pattern> const& binary) {
    if (file_filter == files_filter && folder_filter == folders_filter && binary == binary_patterns) return;
    {
        // The write lock covers both the new filters and their expansion, so a reader holding the
        // read lock cannot see them half changed. It is released before the rescan is requested.
        write_lock_guard guard(&tree_lock);
        files_filter = file_filter;
        folders_filter = folder_filter;
        binary_patterns = binary;
        prepare_filters();
    }
    rescan_all(nullptr);
}

void catalogue::set_folder_filter(include_exclude_filter const& folder_filter) {
    if (folder_filter == folders_filter) return;
    {
        write_lock_guard guard(&tree_lock);
        folders_filter = folder_filter;
        prepare_filters();
    }
    rescan_all(nullptr);
}

void catalogue::add_listener(file_change_listener* listener) { listeners.push_back(listener); }

void catalogue::remove_listener(file_change_listener* listener) {
    // Removes one registration: a listener added twice needs two calls, and an unknown one is
    // ignored. The listener itself is not deleted.
    auto const it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
}

catalogue_dir* catalogue::find_dir(substring path) const {
    auto const it = dirs.find(path);
    return it == dirs.end() ? nullptr : it->second;
}

catalogue_file* catalogue::find_file(substring path) const {
    catalogue_dir const* dir = find_dir(branch_path(path));
    if (!dir) return nullptr;
    substring const name = leaf_name(path);
    // The files are in name order, so a folder of thousands costs a few
    // comparisons; only the exact name answers.
    auto const at = std::lower_bound(dir->files.begin(), dir->files.end(), name,
                                     [this](catalogue_file const* file, substring wanted) {
                                         return name_functions.compare(file->name, wanted) < 0;
                                     });
    return at != dir->files.end() && (*at)->name == name ? *at : nullptr;
}

bool catalogue::is_excluded(substring relative) const {
    // Listings match full paths, so the filters are asked the same way.
    string_buffer full;
    absolute_path(relative, &full);
    path_parts const parts = decompose(substring(full.data, full.data + full.length));
    if (!wildcard_match(files_filter, parts.name, parts.dir)) return true;
    // Every folder above the file must pass, since an excluded folder hides all it contains. For
    // a/b/c.h the folders a/b and a are tested on the way up, and the root is not.
    for (substring dir = parts.dir; dir.length() > root.path.length();) {
        path_parts const up = decompose(dir);
        if (!dir_wildcard_match(folders_filter, up.name, up.dir)) return true;
        dir = up.dir;
    }
    return false;
}

void catalogue::absolute_path(substring relative, string_buffer* out) const { concat(out, root.path, "/", relative); }

void catalogue::find_files(substring pattern, std::vector<catalogue_file*>* out) const {
    parsed_pattern const parsed = parse_pattern(pattern);
    substring const prefix = parsed.prefix();
    // A pattern such as main.c is its own prefix and needs one comparison per directory. An empty
    // pattern has an empty prefix, is not literal, and so visits all files.
    bool const literal = !prefix.empty() && prefix.length() == parsed.text.size();
    find_files_in(&root, parsed, prefix, literal, name_functions.compare, out);
}

void catalogue::find_dirs_matching(std::vector<parsed_pattern> const& patterns,
                                   std::vector<catalogue_dir*>* out) const {
    find_dirs_matching_in(&root, patterns, out);
}

void catalogue::find_dirs_with_flags(std::vector<catalogue_dir*>* out, uint32_t want, uint32_t stop) const {
    find_dirs_with_flags_in(&root, want, stop, out);
}

catalogue_dir* catalogue::resolve_alias(catalogue_dir* dir) const {
    if (dir->repeat_depth > 0) {
        int32_t const depth = dir->repeat_depth;
        // With depth 2, /src/a/b/c leads to /src/a. The check for null ends the climb if the depth
        // goes beyond the root.
        for (int32_t n = 0; n < depth && dir; ++n) dir = dir->parent;
        return dir;
    }
    // A directory that is not an alias gives null, and so does a link whose target is not in the
    // map.
    if (dir->link_target.empty()) return nullptr;
    if (dir->link_target == "/") return find_dir(root.path);
    string_buffer full;
    return find_dir(concat(&full, root.path, "/", dir->link_target));
}

std::string catalogue::check_invariants() const {
    std::ostringstream problems;
    size_t dirs_seen = 0;
    // Post-order walk: every directory's counts against its children's.
    struct frame {
        catalogue_dir const* dir;
        size_t next;
    };
    std::vector<frame> stack{{&root, 0}};
    while (!stack.empty()) {
        frame& top = stack.back();
        catalogue_dir const* dir = top.dir;
        if (top.next < dir->subdirs.size()) {
            // The position is advanced before the push, which may move the frames and leave `top`
            // dangling; the loop fetches it again.
            catalogue_dir const* sub = dir->subdirs[top.next++];
            stack.push_back({sub, 0});
            continue;
        }
        stack.pop_back();
        ++dirs_seen;
        if (find_dir(dir->path) != dir) problems << "not in the map: " << dir->path << "\n";
        int32_t dirs_below = 0;
        int32_t files_below = static_cast<int32_t>(dir->files.size());
        std::vector<uint64_t> hidden_dirs;
        std::vector<uint64_t> hidden_files;
        for (size_t i = 0; i < dir->subdirs.size(); ++i) {
            catalogue_dir const* sub = dir->subdirs[i];
            if (sub->parent != dir) problems << "wrong parent: " << sub->path << "\n";
            // Equal names count as a fault too, because the binary searches and the literal lookup
            // rely on strictly rising order.
            if (i > 0 && name_functions.compare(dir->subdirs[i - 1]->name(), sub->name()) >= 0) {
                problems << "subdirectories out of order in " << dir->path << "\n";
            }
            if (sub->flags & catalogue_flags::kept) hidden_dirs.push_back(i);
            // Each child counts itself plus what its own field claims, and that field was checked
            // when the child was visited. Two children with 3 and 0 directories below them make (1
            // + 3) + (1 + 0) = 5.
            dirs_below += 1 + sub->subtree_dirs;
            files_below += sub->subtree_files;
        }
        for (size_t i = 0; i < dir->files.size(); ++i) {
            catalogue_file const* file = dir->files[i];
            if (file->dir != dir) problems << "wrong directory of a file in " << dir->path << "\n";
            if (i > 0 && name_functions.compare(dir->files[i - 1]->name, file->name) >= 0) {
                problems << "files out of order in " << dir->path << "\n";
            }
            if (file->flags & catalogue_flags::kept) hidden_files.push_back(i);
        }
        if (dirs_below != dir->subtree_dirs || files_below != dir->subtree_files) {
            problems << "counts of " << dir->path << ": " << dir->subtree_dirs << "/" << dir->subtree_files
                     << " instead of " << dirs_below << "/" << files_below << "\n";
        }
        // The positions were collected in rising order, so the stored lists must hold the same
        // ones in that order, not just the same set.
        if (hidden_dirs != dir->hidden_dirs || hidden_files != dir->hidden_files) {
            problems << "hidden positions of " << dir->path << "\n";
        }
    }
    // Every directory of the tree was looked up in the map above, so a differing size points to
    // what those lookups cannot find, such as entries left behind by removed directories.
    if (dirs_seen != dirs.size()) problems << "the map holds " << dirs.size() << " directories, the tree " << dirs_seen << "\n";
    return problems.str();
}
