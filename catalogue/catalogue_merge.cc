// The merge of one listing into the tree, with its notifications.

#include <algorithm>

#include "catalogue/catalogue_rescan_operation.h"
#include "core/ahash.h"
#include "core/cpu_features.h"
#include "core/log.h"
#include "core/mx3.h"
#include "core/sorted_index_list.h"
#include "core/string_buffer.h"
#include "platform/file_watch/watch.h"

namespace {

// Applies the deltas to dir itself and then to each ancestor up to the root, so a total counts
// everything below a folder but not the folder itself. Callers hold tree_lock, since the totals of
// the whole parent chain must change together.
void add_counts(catalogue_dir* dir, int32_t dirs, int32_t files) {
    for (; dir; dir = dir->parent) {
        dir->subtree_dirs += dirs;
        dir->subtree_files += files;
    }
}

// Keeps a sorted list of hidden positions in step with an entry arriving at position. If 2 and 5
// are hidden and an entry arrives at 2, they become 3 and 6, and 2 is listed as well only if the
// newcomer is marked. Unmarked entries need the call too, or every later position would be off by
// one.
void insert_position(std::vector<uint64_t>* hidden, int64_t position, bool marked) {
    if (marked) {
        insert_index_shifting(*hidden, static_cast<uint64_t>(position));
    } else {
        shift_indices_up(*hidden, static_cast<uint64_t>(position));
    }
}

// The reverse of insert_position. marked must say whether the leaving entry was itself in the
// list: with 2 and 5 hidden, erasing 2 leaves just 4.
void erase_position(std::vector<uint64_t>* hidden, int64_t position, bool marked) {
    if (marked) {
        erase_index_shifting(*hidden, static_cast<uint64_t>(position));
    } else {
        shift_indices_down(*hidden, static_cast<uint64_t>(position));
    }
}

// An entry that stays where it is but is hidden or shown from now on.
void set_marked(std::vector<uint64_t>* hidden, int64_t position, bool marked) {
    auto const p = static_cast<uint64_t>(position);
    // One search gives both the membership test and the slot that keeps the list sorted. No other
    // position moves, because the number of entries stays the same.
    auto const it = std::lower_bound(hidden->begin(), hidden->end(), p);
    bool const listed = it != hidden->end() && *it == p;
    if (marked && !listed) hidden->insert(it, p);
    if (!marked && listed) hidden->erase(it);
}

// The joined buffer dies with this call, so the arena copy is what the caller keeps. It is
// zero-terminated, which lets path.begin be passed on as a C string, but the returned length
// leaves the terminator out.
substring copy_path(substring a, substring name, memory_arena* arena) {
    string_buffer joined;
    concat(&joined, a, "/", name);
    char const* copy = dupcstr(substring(joined.data, joined.data + joined.length), arena);
    return substring(copy, copy + joined.length);
}

template <class Call>
void tell(std::vector<file_change_listener*> const& to, Call call) {
    for (file_change_listener* listener : to) call(listener);
}

}  // namespace

// Condenses a listing into two hashes that stand in for an inode and device. Both lists must
// already be sorted, because the bytes are hashed in list order and the same folder has to give
// the same result each time.
void catalogue_rescan_operation::listing_fingerprint(std::vector<file_info> const& dirs,
                                                     std::vector<file_info> const& files, uint64_t out[2]) {
    out[0] = out[1] = 0;
    // An empty listing yields 0 and 0, which merge_listing takes as having no identity. Otherwise
    // an empty folder would pass for a repeat of any other empty one.
    if (dirs.empty() && files.empty()) return;
    std::string bytes;
    auto const add = [&bytes](file_info const& entry) {
        bytes.append(entry.path.begin, entry.path.length());
        uint64_t const numbers[3] = {static_cast<uint64_t>(entry.size), static_cast<uint64_t>(entry.write_time),
                                     static_cast<uint64_t>(entry.change_time)};
        bytes.append(reinterpret_cast<char const*>(numbers), sizeof numbers);
    };
    for (file_info const& entry : files) add(entry);
    for (file_info const& entry : dirs) add(entry);
    // The first hash depends on the processor, so fingerprints can be compared within one run but
    // are not fit to be stored and read on another machine.
    if (cpu_has_aes()) {
        out[0] = ahash_hash_bytes(bytes.data(), bytes.size());
        out[1] = mx3_hash_bytes(bytes.data(), bytes.size(), 284142551);
    } else {
        out[0] = mx3_hash_bytes(bytes.data(), bytes.size(), 7);
        out[1] = mx3_hash_bytes(bytes.data(), bytes.size(), 284142551);
    }
}

// Looks for an ancestor that is the same folder as dir, as happens when a mount or link leads back
// up the tree. Only the parent chain is searched, as only a folder inside itself would be listed
// without end. The distance is 1 for the parent, 2 for its parent and so on; without a match it is
// left unset.
catalogue_dir* catalogue_rescan_operation::find_repeat(catalogue_dir const* dir, listing const& entries,
                                                       int32_t* distance) const {
    int32_t n = 1;
    for (catalogue_dir* up = dir->parent; up; up = up->parent, ++n) {
        // Identities compare only when both are of one kind, as a fingerprint could equal an inode
        // by chance. Equal list sizes are also what make the indexing below valid.
        if (up->identity[0] != dir->identity[0] || up->identity[1] != dir->identity[1] ||
            up->fingerprint != dir->fingerprint || up->subdirs.size() != entries.dirs.size() ||
            up->files.size() != entries.files.size()) {
            continue;
        }
        bool same = true;
        for (size_t k = 0; same && k < entries.dirs.size(); ++k) {
            // A folder of a first listing has no change time of its own
            // yet; the identities already say the folders are one.
            file_info const& e = entries.dirs[k];
            same = up->subdirs[k]->name() == e.path &&
                   (e.change_time == -1 || up->subdirs[k]->change_time == static_cast<uint64_t>(e.change_time));
        }
        // Both sides are in the same name order, so equal listings agree index by index and the
        // first difference ends the comparison.
        for (size_t k = 0; same && k < entries.files.size(); ++k) {
            catalogue_file const* f = up->files[k];
            file_info const& e = entries.files[k];
            same = f->name == e.path && f->size == static_cast<uint64_t>(e.size) &&
                   f->write_time == static_cast<uint64_t>(e.write_time);
        }
        if (same) {
            *distance = n;
            return up;
        }
    }
    return nullptr;
}

// Takes the folder and everything below it out of the path lookup, so that find_dir no longer
// returns folders about to be deleted. It deletes nothing itself.
void catalogue_rescan_operation::forget_subtree(catalogue_dir const* dir) {
    owner->dirs.erase(dir->path);
    for (catalogue_dir const* sub : dir->subdirs) forget_subtree(sub);
}

// Detaches a folder in steps: totals first, then the listeners, then the hidden positions and the
// path lookup. The caller still has to drop the pointer from parent->subdirs. The object goes to
// deferred rather than being deleted, because listeners may hold it until end_changes.
void catalogue_rescan_operation::remove_dir_at(catalogue_dir* parent, catalogue_dir* removed, int64_t position,
                                               listeners_copy const& to, std::vector<catalogue_dir*>* deferred) {
    {
        write_lock_guard guard(&owner->tree_lock);
        // The extra 1 is the removed folder itself, which its own subtree_dirs leaves out. A
        // folder with 3 folders and 10 files below it takes 4 and 10 off each ancestor.
        add_counts(parent, -(removed->subtree_dirs + 1), -removed->subtree_files);
    }
    // Listeners are called with tree_lock released, here and throughout the merge; one that takes
    // the lock to read the tree could otherwise deadlock.
    tell(to, [&](file_change_listener* l) { l->dir_removed(removed, position, owner->tag); });
    write_lock_guard guard(&owner->tree_lock);
    erase_position(&parent->hidden_dirs, position, removed->flags & catalogue_flags::kept);
    forget_subtree(removed);
    deferred->push_back(removed);
}

// Works like remove_dir_at but needs no deferred list: file records live in the parent's arena and
// are not freed one by one, so the pointer stays valid after the call.
void catalogue_rescan_operation::remove_file_at(catalogue_dir* parent, catalogue_file* removed, int64_t position,
                                                listeners_copy const& to) {
    {
        write_lock_guard guard(&owner->tree_lock);
        add_counts(parent, 0, -1);
    }
    tell(to, [&](file_change_listener* l) { l->file_removed(removed, position, owner->tag); });
    write_lock_guard guard(&owner->tree_lock);
    erase_position(&parent->hidden_files, position, removed->flags & catalogue_flags::kept);
}

void catalogue_rescan_operation::clear_dir(catalogue_dir* dir, listeners_copy const& to,
                                           std::vector<catalogue_dir*>* deferred) {
    // Always removes the front entry, so the reported position is 0 each time and matches what
    // listeners have left after the previous removal. The lock is taken again only after
    // remove_dir_at has released it.
    while (!dir->subdirs.empty()) {
        remove_dir_at(dir, dir->subdirs.front(), 0, to, deferred);
        write_lock_guard guard(&owner->tree_lock);
        dir->subdirs.erase(dir->subdirs.begin());
    }
    while (!dir->files.empty()) {
        remove_file_at(dir, dir->files.front(), 0, to);
        write_lock_guard guard(&owner->tree_lock);
        dir->files.erase(dir->files.begin());
    }
}

// Gives a link's target relative to the root, "/" for the root itself, or an empty result when it
// lies elsewhere. The result may point into target, so a caller that keeps it must copy it.
substring catalogue_rescan_operation::link_target_below_root(std::string const& target) const {
    substring const t(target);
    for (substring const root : {owner->root.path, substring(owner->resolved_root)}) {
        if (root.empty()) continue;
        if (t == root) return substring("/");
        // The slash test stops a sibling with a longer name from matching: under root /home/w,
        // /home/w/lib gives lib, while /home/work is refused because the next character is o.
        if (t.length() > root.length() && t.begins_with(root) && t.begin[root.length()] == '/') {
            return t.substr(root.length() + 1);
        }
    }
    return substring();
}

// Walks the old and new lists side by side, both in names.compare order. An old name missing from
// the listing is removed, a new one is added and queued for listing, and a match is updated in
// place so its subtree survives.
void catalogue_rescan_operation::merge_subdirs(catalogue_dir* dir, listing const& entries, listeners_copy const& to,
                                               std::vector<catalogue_dir*>* deferred) {
    std::vector<catalogue_dir*> merged;
    merged.reserve(entries.dirs.size());
    size_t i = 0;
    size_t j = 0;
    size_t next_target = 0;
    // link_targets has one string per symlinked folder, in listing order. It must therefore be
    // called exactly once for each entry taken, even where the target is not used, or later links
    // would get the wrong target.
    auto const take_target = [&](file_info const& e) -> substring {
        if (!(e.flags & file_info::symlink) || next_target >= entries.link_targets.size()) return substring();
        return link_target_below_root(entries.link_targets[next_target++]);
    };
    while (i < dir->subdirs.size() || j < entries.dirs.size()) {
        int order = 0;
        if (i < dir->subdirs.size() && j < entries.dirs.size()) {
            order = names.compare(dir->subdirs[i]->name(), entries.dirs[j].path);
        } else {
            order = i < dir->subdirs.size() ? -1 : 1;
        }
        // At any moment listeners see the j entries already merged followed by the old ones not
        // yet visited, so j is the position for all three cases. Going from a, b, d to a, c, d
        // removes b at 1, adds c at 1 and matches d at 2.
        auto const position = static_cast<int64_t>(j);
        if (order < 0) {
            remove_dir_at(dir, dir->subdirs[i++], position, to, deferred);
            continue;
        }
        file_info const& e = entries.dirs[j++];
        if (order > 0) {
            auto* n = new catalogue_dir;
            // The path lives with the parent's names, so a directory's own
            // arena starts with its first listing, sized to it.
            n->path = copy_path(dir->path, e.path, &dir->arena);
            n->parent = dir;
            n->flags = e.flags;
            n->identity[0] = e.inode;
            n->identity[1] = e.device;
            n->change_time = static_cast<uint64_t>(e.change_time);
            substring const target = take_target(e);
            {
                write_lock_guard guard(&owner->tree_lock);
                merged.push_back(n);
                insert_position(&dir->hidden_dirs, position, e.flags & catalogue_flags::kept);
                add_counts(dir, 1, 0);
                owner->dirs.emplace(n->path, n);
                if (!target.empty()) n->link_target = dupstr(target, &n->arena);
            }
            // A link into the root is not listed, since its target is already in the tree, and
            // counts as scanned at once. A link leading elsewhere has an empty target here and is
            // listed like an ordinary folder.
            if (!n->link_target.empty()) {
                n->scanned = true;
            } else {
                scan_dir(n->path);
            }
            tell(to, [&](file_change_listener* l) { l->dir_added(n, position, owner->tag); });
            continue;
        }
        catalogue_dir* o = dir->subdirs[i++];
        // Names can compare equal and still differ in their bytes, depending on the name
        // functions, so the stored path is refreshed to the spelling on disk.
        bool const name_changed = o->name() != e.path;
        // Unstat'ed (a second first listing of the folder): its own listing
        // keeps its status.
        bool const stated = e.change_time != -1;
        substring const target = take_target(e);
        bool const link = !target.empty();
        bool const was_link = !o->link_target.empty();
        {
            write_lock_guard guard(&owner->tree_lock);
            if (name_changed) o->path = copy_path(dir->path, e.path, &dir->arena);
            // A folder identified by its fingerprint keeps it; writing an inode there would mix
            // the two kinds of identity that find_repeat tells apart.
            if (!o->fingerprint && stated) {
                o->identity[0] = e.inode;
                o->identity[1] = e.device;
            }
            merged.push_back(o);
        }
        // The folder has become a link into the root, so what was known below it goes before the
        // target is recorded.
        if (link && !was_link) {
            clear_dir(o, to, deferred);
            o->scanned = true;
        }
        {
            write_lock_guard guard(&owner->tree_lock);
            if (!link) {
                o->link_target = substring();
            } else if (o->link_target != target) {
                o->link_target = dupstr(target, &dir->arena);
            }
        }
        // The link target has to be cleared by now, because scan_dir turns away folders that have
        // one. A former link is listed even when its change time is the same, as nothing below it
        // was ever read.
        if ((was_link && !link) || (!link && stated && o->change_time != static_cast<uint64_t>(e.change_time))) {
            if (owner->watch) px_watch_advise_subdir(owner->watch, o->path.begin, o->flags);
            scan_dir(o->path);
        }
        // Stored only after the comparison above, which needs the old value to notice a change.
        if (stated) o->change_time = static_cast<uint64_t>(e.change_time);
        if (name_changed || link != was_link) {
            tell(to, [&](file_change_listener* l) { l->dir_changed(o, position, owner->tag); });
        }
    }
    write_lock_guard guard(&owner->tree_lock);
    // The loop indexes the old list, so the new one replaces it only at the end.
    dir->subdirs.swap(merged);
}

// Sizes the directory's next arena block to what the listing may add (file
// records, names, subdirectory paths): one block for a folder's first
// listing, however many entries it holds.
void reserve_for_listing(catalogue_dir* dir, std::vector<file_info> const& dirs, std::vector<file_info> const& files) {
    unsigned long need = 0;
    // Names are packed and each record is aligned after its name.
    for (file_info const& e : files) need += sizeof(catalogue_file) + alignof(catalogue_file) - 1 + e.path.length();
    // The 2 covers the slash and the terminator: src and lib take 3 + 3 + 2 = 8 bytes, the size of
    // src/lib with its zero.
    for (file_info const& e : dirs) need += dir->path.length() + e.path.length() + 2;
    if (need == 0) return;
    unsigned long const block_link = 16;
    // A need of 100 asks for 116 bytes. A need of 5000 gets a single block of 5016 on a first
    // listing, but 4096 on a later one, where most entries may already be stored.
    unsigned long const first = need < 4096 || !dir->scanned ? need + block_link : 4096;
    dir->arena.set_block_size(first, 4096);
}

// The same side-by-side walk as merge_subdirs, with positions counted the same way. Records of
// files that stay are updated in place, so pointers to them remain good.
void catalogue_rescan_operation::merge_files(catalogue_dir* dir, listing const& entries, listeners_copy const& to) {
    std::vector<catalogue_file*> merged;
    merged.reserve(entries.files.size());
    size_t i = 0;
    size_t j = 0;
    while (i < dir->files.size() || j < entries.files.size()) {
        int order = 0;
        if (i < dir->files.size() && j < entries.files.size()) {
            order = names.compare(dir->files[i]->name, entries.files[j].path);
        } else {
            order = i < dir->files.size() ? -1 : 1;
        }
        auto const position = static_cast<int64_t>(j);
        if (order < 0) {
            remove_file_at(dir, dir->files[i++], position, to);
            continue;
        }
        file_info const& e = entries.files[j++];
        auto const size = static_cast<uint64_t>(e.size);
        auto const time = static_cast<uint64_t>(e.write_time);
        if (order > 0) {
            auto* f = static_cast<catalogue_file*>(dir->arena.alloc(alignof(catalogue_file), sizeof(catalogue_file)));
            {
                write_lock_guard guard(&owner->tree_lock);
                *f = catalogue_file{dupstr(e.path, &dir->arena), dir, e.flags, size, time};
                merged.push_back(f);
                insert_position(&dir->hidden_files, position, e.flags & catalogue_flags::kept);
                add_counts(dir, 0, 1);
            }
            tell(to, [&](file_change_listener* l) { l->file_added(f, position, owner->tag); });
            continue;
        }
        catalogue_file* f = dir->files[i++];
        merged.push_back(f);
        // An unchanged file causes no lock and no notification, which keeps a rescan of a quiet
        // folder cheap.
        if (f->flags == e.flags && f->size == size && f->write_time == time && f->name == e.path) continue;
        {
            write_lock_guard guard(&owner->tree_lock);
            set_marked(&dir->hidden_files, position, e.flags & catalogue_flags::kept);
            f->flags = e.flags;
            f->size = size;
            f->write_time = time;
            if (f->name != e.path) f->name = dupstr(e.path, &dir->arena);
        }
        tell(to, [&](file_change_listener* l) { l->file_changed(f, position, owner->tag); });
    }
    write_lock_guard guard(&owner->tree_lock);
    dir->files.swap(merged);
}

// Runs the whole merge for one folder and returns it, or null when the path has left the tree
// since the listing was requested. Once begin_changes has gone out, every way out must pass
// through finish.
catalogue_dir* catalogue_rescan_operation::merge_listing(substring path, listing const& entries) {
    catalogue_dir* const dir = owner->find_dir(path);
    if (!dir || cancelled.load(std::memory_order_relaxed)) return dir;
    if (entries.transient) {
        // Listed again when its parent is next merged or it is reported.
        CORVANE_LOG_HERE << "scan: unable to list " << path << ", keeping what was known of it";
        // All ones differs from any real change time, so the next merge of the parent sees a
        // change and lists this folder again.
        dir->change_time = ~uint64_t(0);
        return dir;
    }
    // The copy makes sure the listeners that got begin_changes are the same ones that get
    // end_changes, even if the owner's list changes in between.
    listeners_copy const to = owner->listeners;
    tell(to, [](file_change_listener* l) { l->begin_changes(); });
    std::vector<catalogue_dir*> deferred;
    auto const finish = [&] {
        tell(to, [](file_change_listener* l) { l->end_changes(); });
        write_lock_guard guard(&owner->tree_lock);
        // Removed folders are deleted only after end_changes, when listeners have been told of
        // every removal.
        for (catalogue_dir* removed : deferred) delete removed;
    };

    if (!dir->scanned && dir->parent && entries.self.inode != 0) {
        // Its entry in the parent's listing may have gone unstat'ed; the
        // folder as opened for this listing tells the same.
        write_lock_guard guard(&owner->tree_lock);
        dir->identity[0] = entries.self.inode;
        dir->identity[1] = entries.self.device;
        dir->change_time = static_cast<uint64_t>(entries.self.change_time);
    }
    // A first listing falls back on the fingerprint when there is no inode, which is why the
    // status is filled in above. Later listings recompute it only for folders already identified
    // that way, since it changes with the contents.
    if (dir->scanned ? dir->fingerprint : dir->identity[0] == 0) {
        uint64_t fingerprint[2];
        listing_fingerprint(entries.dirs, entries.files, fingerprint);
        write_lock_guard guard(&owner->tree_lock);
        dir->identity[0] = fingerprint[0];
        dir->identity[1] = fingerprint[1];
        dir->fingerprint = true;
    }
    if (dir->identity[0] != 0 || dir->identity[1] != 0) {
        int32_t distance = 0;
        if (catalogue_dir const* repeated = find_repeat(dir, entries, &distance)) {
            if (distance != dir->repeat_depth) {
                dir->repeat_depth = distance;
                CORVANE_LOG_HERE << "scan: " << dir->path << " has been seen before, skipping"
                                 << (dir->fingerprint ? " (using content fingerprint)" : " (using inode)")
                                 << " previous path: " << repeated->path
                                 << (dir->fingerprint ? " fingerprint: " : " inode: ") << dir->identity[0];
                tell(to, [&](file_change_listener* l) { l->dir_changed(dir, -1, owner->tag); });
            }
            // With its contents cleared and no subfolder queued, the descent into a folder that
            // contains itself stops here.
            clear_dir(dir, to, &deferred);
            finish();
            return dir;
        }
    }
    // The folder no longer repeats an ancestor, so the mark is lifted before its contents are
    // merged in. Position -1 is passed because the folder's place in its parent is not known here.
    if (dir->repeat_depth != 0) {
        dir->repeat_depth = 0;
        tell(to, [&](file_change_listener* l) { l->dir_changed(dir, -1, owner->tag); });
    }
    reserve_for_listing(dir, entries.dirs, entries.files);
    merge_subdirs(dir, entries, to, &deferred);
    merge_files(dir, entries, to);
    finish();
    return dir;
}
