/*
 * Decides whether one tracked path differs from its index entry and appends a record to
 * run.records if it does. Entries excluded by a flag or a conflict leave first, then gitlinks
 * branch off to a comparison of commits. For files the checks go from cheap to costly: type, size,
 * mode, times, and only then the content's hash. Attributes are looked up on first need and kept
 * for the rest of the call.
 */
#include "zgit/status/compare_tracked_entry.h"

#include <algorithm>
#include <optional>

#include "zgit/status/read_object_hash_from_disk.h"

namespace zgit {

namespace {

constexpr uint32_t mode_executable = 0100755;
constexpr uint32_t mode_symlink = 0120000;

int compare_submodule_path(substring a, substring b, bool ignore_case) {
    return ignore_case ? a.icompare(b) : a.compare(b);
}

// A binary search, so the list must be sorted by path under the same ignore_case rule that is used
// here.
submodule_record const* find_submodule(status_run const& run, substring path) {
    auto const& list = *run.in.submodules;
    bool const ignore_case = run.in.options.ignore_case;
    auto const it = std::lower_bound(list.begin(), list.end(), path, [&](submodule_record const& r, substring p) {
        return compare_submodule_path(r.path, p, ignore_case) < 0;
    });
    if (it == list.end() || compare_submodule_path(it->path, path, ignore_case) != 0) return nullptr;
    return &*it;
}

// The working kind as it counts against the index mode.
uint32_t effective_kind(status_run const& run, index_entry const& entry, dir_entry const& listed) {
    bool const plain = !(listed.kind & (kind_directory | kind_symlink));
    // Where links cannot be made, git checks one out as a plain file, so the index mode stands in
    // for the kind on disk.
    if (run.in.options.no_symlinks && plain && (entry.mode & 0xFFFF) == mode_symlink) return kind_symlink;
    // With file modes ignored, the executable bit is copied from the index and cannot count as a
    // difference.
    if (run.in.options.no_filemode && plain) return (entry.mode & 0xFFFF) == mode_executable ? uint32_t(kind_executable) : 0u;
    return listed.kind;
}

// A time of the index against the working file's: whole seconds only when
// the index recorded no nanoseconds.
bool same_time(uint32_t seconds, uint32_t nanoseconds, int64_t working) {
    int64_t const stored = int64_t(seconds) * 1000000000;
    // An index time of 5 s and 0 ns matches a file at 5.3 s, which is cut to 5000000000 first.
    // With nanoseconds recorded, both must be equal to the last digit.
    if (nanoseconds == 0) return stored == working / 1000000000 * 1000000000;
    return stored + nanoseconds == working;
}

void add_submodule_record(status_run& run, index_entry const& entry, bool in_work_tree, oid const& commit,
                          file_attributes const& a) {
    status_entry r;
    r.path = entry.path_text().str();
    r.index_id = entry.id;
    r.index_mode = static_cast<uint16_t>(entry.mode);
    r.in_working_tree = in_work_tree;
    r.working_id = commit;
    r.working_kind = in_work_tree ? uint32_t(kind_gitlink) : 0u;
    r.text_state = in_work_tree ? run.repo.attribute_rules->defaults().text : 0;
    r.eol_state = in_work_tree ? run.repo.attribute_rules->defaults().eol : 1;
    r.lfs = run.is_lfs(a);
    run.records.push_back(std::move(r));
}

void compare_gitlink(status_run& run, index_entry const& entry, dir_entry const& listed, std::string const& path) {
    file_attributes const a = run.attributes_of(path);
    bool const is_folder = listed.kind & kind_directory;
    submodule_record const* found = find_submodule(run, entry.path_text());
    if (!is_folder) {
        add_submodule_record(run, entry, false, oid(), a);
        return;
    }
    // A commit that is unknown or unresolved says nothing about a change, so the submodule is left
    // out like an unchanged one.
    if (!found || found->commit.is_zero() || found->commit == entry.id) return;
    add_submodule_record(run, entry, true, found->commit, a);
}

}  // namespace

void compare_tracked_entry(status_run& run, index_entry const& entry, dir_entry const& listed,
                           std::string const& path) {
    if ((entry.flags & (index_flag_assume_valid | index_flag_stage_mask)) || entry.skip_worktree()) return;
    if (entry.is_gitlink()) {
        compare_gitlink(run, entry, listed, path);
        return;
    }
    if (listed.kind & kind_directory) {
        add_missing_entry(run, entry);
        return;
    }
    status_options const& options = run.in.options;
    uint32_t const mode = entry.mode & 0xFFFF;
    // The attributes are resolved only when the stat data leave doubt.
    std::optional<file_attributes> attributes;
    auto attributes_now = [&]() -> file_attributes const& {
        if (!attributes) attributes = run.attributes_of(path);
        return *attributes;
    };
    auto filter_now = [&]() -> content_filter const* {
        substring const name = attributes_now().filter;
        return name.empty() ? nullptr : run.filters.get(name);
    };
    uint32_t const kind = effective_kind(run, entry, listed);
    // The index keeps only the low 32 bits of a size, so the file's is cut the same way:
    // 4294967301 bytes compare as 5.
    bool const sizes_agree = static_cast<uint32_t>(listed.size) == entry.file_size;
    bool changed = false;
    bool hash = false;
    if (listed.kind & (kind_socket | kind_special)) {
        // Never opened: no content of a FIFO or device is read.
        changed = true;
    } else if (!options.no_symlinks && bool(listed.kind & kind_symlink) != (mode == mode_symlink)) {
        changed = true;
    } else if (!sizes_agree && !filter_now()) {
        // Git may write size 0 for an entry whose stat data it does not trust, so that case is
        // settled by hashing. Otherwise 12 recorded against 15 on disk is a change at once. With a
        // filter the sizes prove nothing and the later branches decide.
        changed = entry.file_size != 0;
        hash = !changed;
    } else if (!options.no_filemode && bool(listed.kind & kind_executable) != (mode == mode_executable)) {
        changed = true;
    } else {
        bool const same_times = same_time(entry.mtime_seconds, entry.mtime_nanoseconds, listed.mtime) &&
                                same_time(entry.ctime_seconds, entry.ctime_nanoseconds, listed.ctime);
        // An entry written within the index file's own time tick may have
        // changed again without its stat data showing it.
        int64_t const entry_mtime = int64_t(entry.mtime_seconds) * 1000000000 + entry.mtime_nanoseconds;
        // With both at 10 s the entry is hashed even if the times and the size agree; an
        // index_mtime of 0 turns the test off.
        bool const racy = run.in.index_mtime != 0 && entry_mtime >= run.in.index_mtime;
        hash = !(same_times && sizes_agree) || racy;
    }
    if (hash) {
        file_attributes const& a = attributes_now();
        oid const id = read_object_hash_from_disk(run, listed, path, entry.id, a.filter, filter_now(),
                                                  static_cast<uint32_t>(a.worktree_encoding), a.text);
        // Equal content is not enough: a file whose id matches but whose kind does not, such as
        // one that gained the executable bit, is still changed.
        changed = !(id == entry.id && file_kind_from_mode(static_cast<uint16_t>(mode)) == kind);
    }
    if (!changed) return;
    file_attributes const& a = attributes_now();
    status_entry r;
    r.path = entry.path_text().str();
    r.index_id = entry.id;
    r.index_mode = static_cast<uint16_t>(mode);
    r.index_encoding = static_cast<uint32_t>(blob_encoding(a));
    r.working_encoding = static_cast<uint32_t>(worktree_encoding(a));
    r.in_working_tree = true;
    r.working_mtime = listed.mtime;
    r.working_fingerprint = stat_fingerprint(listed.size, listed.mtime, listed.inode);
    r.working_kind = kind;
    r.text_state = a.text;
    r.eol_state = a.eol;
    r.lfs = run.is_lfs(a);
    run.records.push_back(std::move(r));
}

}  // namespace zgit
