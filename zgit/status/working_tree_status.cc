/*
 * Compares the work tree with the index in a single merge pass. The walk goes through sorted
 * folder listings while one cursor moves forward through the index's sorted entries: entries
 * passed over are missing, equal ones are compared, and names without an entry are untracked or
 * ignored. This works only while listings and sorted entries follow the order of compare_paths.
 * Once the walk has ended, the remaining entries are recorded as missing, conflicts get their
 * working-file data, and the records are sorted by path.
 */
#include "zgit/status/working_tree_status.h"

#include <algorithm>
#include <unordered_set>

#include "core/clock.h"
#include "zgit/repository/global_ignore_rules.h"
#include "zgit/repository/path_order.h"
#include "zgit/status/compare_tracked_entry.h"
#include "zgit/status/list_index_folders.h"
#include "zgit/status/status_run.h"

namespace zgit {

namespace {

// Folders deeper than this are not entered.
constexpr int deepest_folder = 4096;

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, stay as they are. Both
// the index's folders and the walked paths go through it, so they fold alike.
std::string lowered(substring s) {
    std::string out = s.str();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

substring name_of(dir_entry const& e) { return substring(e.name, e.name + e.name_length); }
bool is_directory(dir_entry const& e) { return e.kind & kind_directory; }

// a + "/" + b + "/" + c, the middle part left out when empty.
std::string join_status_path(substring a, substring b, substring c) {
    std::string out = a.str();
    out += '/';
    if (!b.empty()) {
        out.append(b.begin, b.length());
        out += '/';
    }
    out.append(c.begin, c.length());
    return out;
}

// Good for one pass: the cursor only moves forward and is shared by all levels of the recursion,
// so walk starts once at the root and finish comes after it.
class status_walk {
public:
    status_walk(status_run& run, index_folder_listings* listed)
        : run(run), options(run.in.options), listed(listed) {
        // Without case folding the tree list's own order finds a folder.
        if (options.ignore_case) {
            auto const& tree_list = run.in.index->tree_list;
            index_folders.reserve(tree_list.size());
            for (index_tree_entry const& t : tree_list) index_folders.insert(lowered(t.path));
        }
        // These patterns are loaded first and stay for the whole run, since walk cuts the list
        // back only to the size it found on entry.
        add_global_ignore_rules(run.repo.fs, run.repo.common_dir, run.repo.work_tree, options.ignore_case,
                                *run.in.configuration, &ignore_rules);
    }

    void walk(std::string const& folder, int depth, bool inside_ignored);
    // Every entry past the cursor is missing from the work tree.
    void finish();

private:
    // The tree-list folder of exactly this path: on a file system that
    // keeps case, "A" and "a" are two folders.
    index_tree_entry const* listed_folder(substring path) const {
        auto const& tree_list = run.in.index->tree_list;
        // The search needs tree_list to be in compare_tree_order. It yields the first folder not
        // before path, hence the test for equality.
        auto const found = std::lower_bound(
            tree_list.begin(), tree_list.end(), path,
            [](index_tree_entry const& t, substring p) { return compare_tree_order(t.path, p) < 0; });
        return found != tree_list.end() && found->path == path ? &*found : nullptr;
    }
    // An index folder, compared as the repository compares paths.
    bool is_index_folder(std::string const& path) const {
        return options.ignore_case ? index_folders.count(lowered(path)) != 0 : listed_folder(path) != nullptr;
    }
    void load_rule_files(std::string const& folder, std::vector<dir_entry> const& listing);
    void add_untracked(std::string const& path, dir_entry const& e);
    void add_ignored_file(std::string const& path) {
        if (run.in.ignored_files) run.in.ignored_files->push_back(path);
    }
    void add_ignored_folder(std::string const& path) {
        if (run.in.ignored_folders) run.in.ignored_folders->push_back(path);
    }
    index_entry const* at_cursor() const {
        auto const& sorted = run.in.index->sorted_entries;
        return cursor < sorted.size() ? sorted[cursor] : nullptr;
    }
    // Entries with stage bits belong to a conflict and get no missing record. The cursor moves on
    // either way, which is what ends the callers' loops.
    void pass_missing(index_entry const& e) {
        if (!(e.flags & index_flag_stage_mask)) add_missing_entry(run, e);
        ++cursor;
    }

    status_run& run;
    status_options const options;
    index_folder_listings* const listed;
    // The index's folders lowered, when case is folded.
    std::unordered_set<std::string> index_folders;
    path_pattern_list ignore_rules;
    size_t cursor = 0;
};

void status_walk::load_rule_files(std::string const& folder, std::vector<dir_entry> const& listing) {
    // A folder that bears a rule file's name is not one. With case folded, ".GitIgnore" counts as
    // well.
    auto equal = [&](dir_entry const& e, substring name) {
        return !is_directory(e) && (options.ignore_case ? name_of(e).equals_ignore_case(name) : name_of(e) == name);
    };
    for (dir_entry const& e : listing) {
        if (!folder.empty() && equal(e, ".gitattributes")) {
            std::string const path = join_status_path(run.repo.work_tree, folder, name_of(e));
            // Relies on the read lock that working_tree_status holds around the walk. The rules
            // must be in place before the folder's entries are looked at, as their attributes are
            // asked for then.
            run.repo.attribute_rules->load_directory_attributes_under_read_lock(path, folder);
        }
    }
    for (dir_entry const& e : listing) {
        if (equal(e, ".gitignore"))
            load_path_patterns(run.repo.fs, join_status_path(run.repo.work_tree, folder, name_of(e)), folder,
                               options.ignore_case, &ignore_rules, false);
    }
}

void status_walk::add_untracked(std::string const& path, dir_entry const& e) {
    file_attributes const a = run.attributes_of(path);
    status_entry r;
    r.path = path;
    r.index_encoding = r.working_encoding = static_cast<uint32_t>(worktree_encoding(a));
    r.in_working_tree = true;
    r.working_mtime = e.mtime;
    r.working_fingerprint = stat_fingerprint(e.size, e.mtime, e.inode);
    r.working_kind = e.kind;
    r.text_state = a.text;
    r.eol_state = a.eol;
    // A file dated after now gives a negative difference and counts as recent; one exactly 86,400
    // seconds old does not.
    r.recently_modified = run.now > 0 && run.now - e.mtime < recent_change_nanoseconds;
    run.records.push_back(std::move(r));
}

void status_walk::walk(std::string const& folder, int depth, bool inside_ignored) {
    // Patterns that this folder's .gitignore adds lie past this size and are cut off on return, so
    // they do not reach its siblings.
    size_t const rules_before = ignore_rules.size();
    if (!folder.empty()) run.in.visited_folders->push_back(run.in.pool->intern(folder));
    std::vector<dir_entry> own_listing;
    memory_arena own_arena(4096);
    std::vector<dir_entry> const* listing = &own_listing;
    // A folder in the index comes from the shared listings, its position in tree_list being its
    // number there; any other is listed and sorted here.
    if (index_tree_entry const* known = listed_folder(folder)) {
        listing = &listed->listing(static_cast<size_t>(known - run.in.index->tree_list.data()));
    } else {
        run.repo.fs->lstat_dir(run.repo.work_tree, folder, options.precompose_unicode, &own_listing, &own_arena);
        sort_listing(&own_listing, options.ignore_case);
    }
    load_rule_files(folder, *listing);

    std::string const prefix = folder.empty() ? std::string() : folder + "/";
    std::string const key_prefix = options.ignore_case ? lowered(prefix) : prefix;
    // One buffer for every path of the folder; the lowered key only when
    // case is folded.
    std::string walked = prefix;
    std::string key;
    for (size_t i = 0; i < listing->size(); ++i) {
        dir_entry const& e = (*listing)[i];
        substring const name = name_of(e);
        // Of files whose names are equal but for case the last one counts;
        // folders are all walked, since each may hold other files.
        if (options.ignore_case && !is_directory(e) && i + 1 < listing->size() &&
            !is_directory((*listing)[i + 1]) && name.equals_ignore_case(name_of((*listing)[i + 1])))
            continue;
        // Cuts off the previous entry's name, leaving the prefix.
        walked.resize(prefix.size());
        walked.append(name.begin, name.length());
        if (options.ignore_case) key = key_prefix + lowered(name);
        // With case folded, the lowered path serves the ignore rules and the ignored lists, while
        // walked keeps the spelling on disk for comparison, records and recursion.
        std::string const& path = options.ignore_case ? key : walked;
        bool const directory = is_directory(e);
        // Tested before the merge and at every depth, so neither a ".git" folder nor a ".git" file
        // is compared or entered.
        if (options.ignore_case ? name.equals_ignore_case(".git") : name == substring(".git")) {
            if (directory) add_ignored_folder(path);
            else add_ignored_file(path);
            continue;
        }
        bool tracked = false;
        bool gitlink = false;
        // With a, b and d in the index and b and c on disk: at b, a is passed as missing and b is
        // compared; at c, d sorts later and stops the loop, so c is untracked; finish then reports
        // d. Entries below a folder sort after the folder itself and wait for the recursion.
        while (index_entry const* entry = at_cursor()) {
            int const order =
                compare_paths(entry->path_text(), walked, entry->is_gitlink(), directory, options.ignore_case);
            if (order < 0) {
                pass_missing(*entry);
                continue;
            }
            if (order > 0) break;
            tracked = true;
            gitlink = entry->is_gitlink();
            compare_tracked_entry(run, *entry, e, walked);
            ++cursor;
            // With case folded, several entries, such as "README" and "readme", can match one name
            // on disk, so the loop goes on. Otherwise one match is enough, and leftover entries of
            // the path with stage bits are passed later without a record.
            if (!options.ignore_case) break;
        }
        if (tracked && !directory) continue;
        // FIFOs, sockets and devices are neither files nor folders to git:
        // not untracked, not ignored, simply not there.
        if (e.kind & (kind_socket | kind_special)) continue;
        // Reached only by names not settled as tracked files, so an ignore rule does not hide a
        // tracked file.
        bool const ignored = inside_ignored || match_path_patterns(ignore_rules, path.c_str(), directory);
        if (!directory) {
            if (ignored) add_ignored_file(path);
            else add_untracked(walked, e);
            continue;
        }
        if (gitlink) {
            if (ignored) add_ignored_folder(path + "/");
            continue;  // a submodule is never entered
        }
        // The root has depth 0, so the deepest folder entered has depth 4095; this bounds the
        // recursion.
        if (depth + 1 >= deepest_folder) continue;
        // An ignored folder is entered only if the index knows it. Skipping it would make its
        // tracked files look missing; the untracked files found in it are listed as ignored,
        // because inside_ignored is passed down.
        if (!ignored) walk(walked, depth + 1, false);
        else if (is_index_folder(walked)) walk(walked, depth + 1, true);
        else add_ignored_folder(path + "/");
    }
    ignore_rules.resize(rules_before);
}

void status_walk::finish() {
    while (index_entry const* entry = at_cursor()) pass_missing(*entry);
}

// Drops the cached ids of paths the index no longer holds.
void prune_hash_cache(working_hash_cache* cache, loaded_index const& index) {
    // The binary search for each cached path needs index.entries to be in plain path order.
    auto const& entries = index.entries;
    for (auto it = cache->begin(); it != cache->end();) {
        auto const found = std::lower_bound(entries.begin(), entries.end(), substring(it->first),
                                            [](index_entry const* e, substring p) { return e->path_text() < p; });
        if (found == entries.end() || (*found)->path_text() != substring(it->first)) it = cache->erase(it);
        else ++it;
    }
}

// Comes after the walk, which has loaded the .gitattributes files that attributes_of draws on.
// When lstat fails, the fingerprint keeps the value it had.
void fill_conflict_sides(status_run& run) {
    bool const lfs = run.lfs_enabled;
    for (index_conflict& c : *run.in.conflicts) {
        file_stat st;
        std::string const full = run.repo.work_tree.empty() ? c.path : run.repo.work_tree + "/" + c.path;
        if (run.repo.fs->lstat(full.c_str(), &st)) c.working_fingerprint = stat_fingerprint(st.size, st.mtime, st.inode);
        file_attributes const a = run.attributes_of(c.path);
        c.working_encoding = static_cast<uint32_t>(worktree_encoding(a));
        c.text_state = a.text;
        c.eol_state = a.eol;
        if (lfs) c.lfs = run.is_lfs(a);
    }
}

}  // namespace

void add_missing_entry(status_run& run, index_entry const& entry) {
    if (entry.skip_worktree()) return;
    file_attributes const a = run.attributes_of(entry.path_text().str());
    status_entry r;
    r.path = entry.path_text().str();
    r.index_id = entry.id;
    r.index_mode = static_cast<uint16_t>(entry.mode);
    r.index_encoding = static_cast<uint32_t>(blob_encoding(a));
    r.working_encoding = static_cast<uint32_t>(worktree_encoding(a));
    r.text_state = 0;
    r.eol_state = 1;
    r.lfs = run.is_lfs(a);
    run.records.push_back(std::move(r));
}

std::vector<status_entry> working_tree_status(repository& repo, status_inputs const& in) {
    status_run run(repo, in);
    // Cuts the time down to whole seconds: 1,000.9 s becomes 1,000 s, still counted in
    // nanoseconds.
    run.now = posix_time_now_nanoseconds() / 1000000000 * 1000000000;
    // The workers start here and list while the cache is pruned and the configuration is read.
    // Leaving the function waits for them and updates the history.
    index_folder_listings listed(repo.fs, repo.work_tree, *in.index, in.options.ignore_case,
                                 in.options.precompose_unicode, in.history);
    prune_hash_cache(in.hash_cache, *in.index);
    std::string lfs_version;
    run.lfs_enabled = get_string(*in.configuration, "lfs.repositoryformatversion", &lfs_version) && !lfs_version.empty();
    {
        // Covers the walk, finish and the conflicts, since each of them asks for attributes; the
        // sort no longer needs it.
        read_lock_guard held(repo.attribute_rules->lock());
        status_walk walk(run, &listed);
        walk.walk("", 0, false);
        walk.finish();
        fill_conflict_sides(run);
    }
    // Records arrive in the walk's order, which with case folded differs from the plain path
    // order.
    std::sort(run.records.begin(), run.records.end(),
              [](status_entry const& a, status_entry const& b) { return substring(a.path) < substring(b.path); });
    // The records are a member of run, not a local variable, so without the move they would be
    // copied.
    return std::move(run.records);
}

}  // namespace zgit
