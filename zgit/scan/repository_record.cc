/*
 * Brings one repository's record up to date with the disk and copies it out as a snapshot. A scan
 * lists the git folder into a name table, and later steps compare the stamps in it with the stored
 * ones, passing what they find along in a scan_state. Configuration, index and submodules are
 * settled before the status thread starts, because that thread reads them without a lock.
 * Meanwhile the scanning thread compares HEAD's tree with the index, then joins. The index and the
 * folder lists are replaced whole, not edited, since snapshots share them.
 */
#include "zgit/scan/repository_record.h"

#include <algorithm>
#include <atomic>

#include "core/dcheck.h"
#include "core/path_functions.h"
#include "zgit/config/load_config.h"
#include "zgit/index/read_index.h"
#include "zgit/index/side_thread.h"
#include "zgit/objects/commit.h"
#include "zgit/refs/reftable.h"
#include "zgit/repository/path_order.h"
#include "zgit/scan/change_test.h"
#include "zgit/status/diff_index_against_tree.h"
#include "zgit/status/working_tree_status.h"
#include "zgit/trees/detect_renames.h"

namespace zgit {

namespace {

// The listing already carries the stamps, so tracked files in the git folder need no lstat of
// their own.
file_stat stamp_of(dir_entry const& e) { return file_stat{e.size, e.mtime, e.ctime, e.inode, e.device, e.kind}; }

bool has_lock_extension(substring name) {
    substring const leaf = leaf_name(name);
    // "refs/heads/x.lock" is a lock. A leaf that is just ".lock" is not, as its dot comes first,
    // nor is "a.lock.b", as the last dot decides.
    char const* dot = leaf.rfind('.');
    return dot && dot != leaf.begin && substring(dot + 1, leaf.end) == substring("lock");
}

// Names the common folder lends a linked work tree: its sub-folders and
// three files. The state of an operation in progress and HEAD's log belong
// to each work tree alone; the main one's rebase or pick is not the linked
// one's.
bool shared_from_common(substring name) {
    if (name.begins_with("rebase-merge/") || name.begins_with("rebase-apply/") || name.begins_with("sequencer/") ||
        name == substring("logs/HEAD"))
        return false;
    // Top-level names such as "HEAD", "index" and "MERGE_HEAD" have no slash and match none of the
    // three, so a linked work tree has its own or none.
    return name.find('/') || name == substring("packed-refs") || name == substring("config") ||
           name == substring("shallow");
}

// One folder listed with every folder below it, names relative to it.
struct folder_listing {
    // Holds the text that `files` and `dirs` point to, so a name needed after the listing is gone
    // must be copied or interned.
    memory_arena arena{4096};
    std::vector<dir_entry> files;
    std::vector<substring> dirs;  // full paths
};

void list_folder(file_system* fs, std::string const& root, bool exclude_lfs, lock_wait_clock* clock,
                 folder_listing* out) {
    static substring const lfs("lfs");
    walk_dir_tree_settled(fs, root, &out->files, &out->dirs, &out->arena, exclude_lfs ? &lfs : nullptr,
                          exclude_lfs ? 1 : 0, clock);
}

shared_folder_list make_folder_list(folder_listing const& listing, std::string const& root, string_pool* pool) {
    auto list = std::make_shared<folder_list>();
    for (substring dir : listing.dirs) {
        // Skips the root itself, which has no relative name. For the root "/r/.git" (7 bytes) the
        // folder "/r/.git/refs" is cut at 8, past the slash, and becomes "refs".
        if (dir.length() <= root.size()) continue;
        if (pooled_string const* s = pool->intern(dir.substr(root.size() + 1))) list->push_back(s);
    }
    // The same comparison as in check_folders(); if the two differ, a good list is reported as out
    // of order.
    std::sort(list->begin(), list->end(), [](pooled_string const* a, pooled_string const* b) {
        return compare_paths(a->text(), b->text(), true, true, false) < 0;
    });
    return list;
}

}  // namespace

// What one scan learns and hands from step to step.
struct repository_record::scan_state {
    // Taken before the listing, so a file written while the scan runs is judged against a time no
    // later than the write.
    int64_t start = 0;
    name_table names;
    folder_listing git_listing, common_listing;
    // Set when HEAD has to be resolved in this scan; rescan() also takes it as a reason to compare
    // HEAD's tree with the index again.
    bool head_resolved = false;
    bool config_changed = false;
    bool index_changed = false;
    // Asks for a status pass the caller did not request, because a configuration flag that governs
    // the comparison has changed.
    bool work_tree = false;
    bool submodules_changed = false;

    file_stat listed(std::string const& name) const {
        // A name that is not in the table yields an all-zero stamp, the form is_absent() takes for
        // a missing file.
        unsigned const at = names.find(name);
        return at < names.capacity() ? names.at(at).second : file_stat{};
    }
};

// The index and folder lists start empty rather than null, because the first status pass
// dereferences them before anything may have been read.
repository_record::repository_record(file_system* fs, SP<error_log> log, std::string git_dir, std::string work_tree,
                                     bool work_tree_from_config, config_layers layers, bool track_work_tree)
    : repo(new repository(fs, std::move(log), std::move(git_dir), std::move(work_tree), work_tree_from_config,
                          std::move(layers), track_work_tree)),
      index(std::make_shared<loaded_index>()),
      git_dir_folders(std::make_shared<folder_list>()),
      common_dir_folders(std::make_shared<folder_list>()),
      work_tree_folders(std::make_shared<folder_list>()) {}

repo_folders repository_record::folders() const { return repo_folders{repo->fs, repo->git_dir, repo->common_dir}; }

ref_sources repository_record::sources() const {
    ref_sources s;
    s.folders = folders();
    s.format = repo->hash_kind;
    s.heads = &refs.heads;
    s.packed_heads = &refs.packed_heads;
    s.packed_refs_stat = refs.packed_refs_stat;
    s.table = &refs.table;
    return s;
}

result<std::unique_ptr<file_contents>> repository_record::read_repo_file(substring name, bool follow_symlinks,
                                                                         file_stat* stamp) const {
    // The namespace is spelled out because the plain name would find this method instead of the
    // free function.
    return zgit::read_repo_file(folders(), name, follow_symlinks, stamp);
}

// Works in an order its steps depend on: names first, alternates before the object folders, ref
// lists before HEAD. A tracked file missing from `names` counts as deleted.
void repository_record::scan_git_dir(scan_state* scan) {
    std::string const& git_dir = repo->git_dir;
    std::string const& common_dir = repo->common_dir;
    bool const linked = git_dir != common_dir;

    list_folder(repo->fs, git_dir, true, lock_clock, &scan->git_listing);
    for (dir_entry const& e : scan->git_listing.files)
        scan->names.insert({std::string(e.name, e.name_length), stamp_of(e)});
    git_dir_folders = make_folder_list(scan->git_listing, git_dir, &pool);
    rebase_in_progress = false;
    for (substring dir : scan->git_listing.dirs)
        if (dir == substring(git_dir + "/rebase-merge") || dir == substring(git_dir + "/rebase-apply"))
            rebase_in_progress = true;

    file_stat common_reftable;
    if (linked) {
        list_folder(repo->fs, common_dir, true, lock_clock, &scan->common_listing);
        for (dir_entry const& e : scan->common_listing.files) {
            substring const name(e.name, e.name + e.name_length);
            if (name == substring("reftable/tables.list")) common_reftable = stamp_of(e);
            if (!shared_from_common(name)) continue;
            std::string key = name.str();
            // The git folder was entered first, so its own file wins over one of the same name in
            // the common folder.
            if (scan->names.find(key) >= scan->names.capacity()) scan->names.insert({std::move(key), stamp_of(e)});
        }
        common_dir_folders = make_folder_list(scan->common_listing, common_dir, &pool);
    } else {
        // The git folder's list already covers the common folder here, as the two are the same.
        common_dir_folders = std::make_shared<folder_list>();
    }

    // Every tracked file is tested once; its new stamp is kept at once.
    auto test = [&](char const* name, file_stat* stored, bool racy_rule = true) {
        // A second test of the same name would compare the new stamp with itself, which is why the
        // results below are held in variables.
        file_stat const current = scan->listed(name);
        // A stored stamp of exactly 8 s counts as changed in scans starting at 9 s and 10 s; at 11
        // s the window begins at 8.9 s and the file is left alone.
        bool const changed = stamp_changed(*stored, current, scan->start, racy_rule);
        *stored = current;
        return changed;
    };

    // Comes before the object folders are listed, which walks the folders in `alternates`. When
    // nothing changed, the list from the earlier scan serves again.
    if (test("objects/info/alternates", &alternates_stat)) read_alternates();
    list_object_directories(scan);

    std::vector<std::string> loose;
    sequencer_in_progress = false;
    for (auto const& [name, stamp] : scan->names) {
        (void)stamp;
        substring const n(name);
        // Without this, the "refs/heads/main.lock" git makes while it updates a branch would be
        // taken for a branch.
        if (has_lock_extension(n)) continue;
        if (n.begins_with("refs/heads") || n.begins_with("refs/remotes") || n.begins_with("refs/tags"))
            loose.push_back(name);
        else if (n == substring("sequencer/todo"))
            sequencer_in_progress = true;
    }
    read_loose_refs(&refs, folders(), repo->hash_kind, &pool, loose);

    // Must be read before the tests below, which overwrite the stored stamp.
    bool const had_reftable = !is_absent(refs.reftable_stat);
    bool const index_changed = test("index", &index_stat);
    bool const merge_head_changed = test("MERGE_HEAD", &merge_head_stat);
    bool const merge_msg_changed = test("MERGE_MSG", &merge_msg_stat);
    bool const cherry_pick_changed = test("CHERRY_PICK_HEAD", &cherry_pick_head_stat);
    bool const revert_changed = test("REVERT_HEAD", &revert_head_stat);
    bool const rebase_head_changed = test("REBASE_HEAD", &rebase_head_stat);
    bool const packed_changed = test("packed-refs", &refs.packed_refs_stat);
    bool reftable_changed = test("reftable/tables.list", &refs.reftable_stat);
    if (linked) {
        reftable_changed |= stamp_changed(refs.common_reftable_stat, common_reftable, scan->start);
        refs.common_reftable_stat = common_reftable;
    }
    bool const head_log_changed = test("logs/HEAD", &head_log_stat);
    bool const stash_log_changed = test("logs/refs/stash", &stash_log_stat);
    scan->config_changed = test("config", &config_stat);
    // The racy rule is left out because git appends to this list as a rebase goes on, so a change
    // shows in its size.
    bool const done_changed = test("rebase-merge/done", &rebase_done_stat, false);
    // Presence alone matters here, so no stamp is stored.
    rebase_amend = !is_absent(scan->listed("rebase-merge/amend"));
    scan->index_changed = index_changed;

    if (packed_changed) read_packed_refs(&refs, folders(), &pool, repo->log.get());
    // Set when the ref lists were replaced from a table: the three state heads are then resolved
    // again even if their own files kept their stamps.
    bool state_heads = false;
    if (reftable_changed && (!is_absent(refs.reftable_stat) || !is_absent(refs.common_reftable_stat) || had_reftable)) {
        reftable_refs table;
        std::string const path = repo->git_dir + "/reftable/tables.list";
        if (!is_absent(refs.reftable_stat)) table = read_reftable_stack(repo->fs, path, &pool, true);
        else if (!is_absent(refs.common_reftable_stat))
            table = read_reftable_stack(repo->fs, repo->common_dir + "/reftable/tables.list", &pool, true);
        refs.heads = std::move(table.heads);
        refs.remotes = std::move(table.remotes);
        refs.tags = std::move(table.tags);
        sort_ref_entries(&refs.heads);
        sort_ref_entries(&refs.remotes);
        sort_ref_entries(&refs.tags);
        refs.table = std::move(table.others);
        refs.head_log = std::move(table.head_log);
        refs.stash_log = std::move(table.stash_log);
        scan->head_resolved = state_heads = true;
    } else if (is_absent(refs.reftable_stat) && is_absent(refs.common_reftable_stat)) {
        // Reached when neither folder has a table. A table that is in use and unchanged takes
        // neither branch, and HEAD is then not resolved again.
        merge_packed_refs(&refs);
        scan->head_resolved = head_needs_resolving(refs, scan->names);
    }

    if (submodule_dependencies_changed()) scan->submodules_changed = true;

    if (merge_msg_changed) read_merge_message();
    // Has to follow the steps above, because HEAD is resolved with the ref lists they have just
    // settled.
    if (scan->head_resolved) resolve_head(&refs, folders(), repo->hash_kind);
    if (merge_head_changed) read_merge_heads();
    if (cherry_pick_changed || state_heads) resolve_state_head("CHERRY_PICK_HEAD", cherry_pick_head_stat, &cherry_pick_head_id, &cherry_pick_head);
    if (revert_changed || state_heads) resolve_state_head("REVERT_HEAD", revert_head_stat, &revert_head_id, &revert_head);
    if (rebase_head_changed || state_heads) resolve_state_head("REBASE_HEAD", rebase_head_stat, &rebase_head_id, &rebase_head);
    if (done_changed) read_rebase_done();
    // With a ref table the logs came from it above; reading the files as well would overwrite
    // them.
    bool const reflogs_from_files = is_absent(refs.reftable_stat) && is_absent(refs.common_reftable_stat);
    if (head_log_changed && reflogs_from_files) read_reflog("logs/HEAD", &refs.head_log);
    if (stash_log_changed && reflogs_from_files) read_reflog("logs/refs/stash", &refs.stash_log);
}

// The objects folder's listing goes to the store as it is; each alternate's
// "objects" folder alone is listed, never the folder around it.
void repository_record::list_object_directories(scan_state* scan) {
    bool const linked = repo->git_dir != repo->common_dir;
    std::vector<object_directory_listing> listings;
    // The raw listing is passed, not the name table; its object files already have names that
    // begin with "objects/".
    listings.push_back({repo->common_dir, linked ? &scan->common_listing.files : &scan->git_listing.files});
    std::vector<folder_listing> alternate_listings(alternates.size());
    // Sized in full now, since `listings` keeps pointers to these elements; growing the vector in
    // the loop would leave them dangling.
    std::vector<std::vector<dir_entry>> prefixed(alternates.size());
    for (size_t i = 0; i < alternates.size(); ++i) {
        folder_listing& l = alternate_listings[i];
        list_folder(repo->fs, alternates[i] + "/objects", false, lock_clock, &l);
        for (dir_entry e : l.files) {
            // The walk started inside "objects", so "pack/a.pack" becomes "objects/pack/a.pack",
            // the form the main store's names have.
            std::string const name = "objects/" + std::string(e.name, e.name_length);
            char* copy = static_cast<char*>(l.arena.alloc(name.size() + 1));
            std::copy(name.begin(), name.end(), copy);
            copy[name.size()] = '\0';
            e.name = copy;
            // The length is stored in 16 bits; a longer name is cut to 65535 instead of wrapping
            // round to a small number.
            e.name_length = static_cast<uint16_t>(std::min<size_t>(name.size(), UINT16_MAX));
            prefixed[i].push_back(e);
        }
        listings.push_back({alternates[i], &prefixed[i]});
    }
    // Comes last, while the listings and the arenas behind their names are still alive; they are
    // freed on return.
    repo->objects->scan_object_directories(listings);
}

void repository_record::load_configuration(scan_state* scan, uint32_t options, SP<config> given) {
    // Nothing is done when a configuration is loaded, its file did not change and no reload was
    // asked for; `given` is then not looked at.
    if (!(options & rescan_reload_config) && !scan->config_changed && configuration) return;
    // Marks a forced or first load too, so that rescan() reloads attributes and submodule URLs as
    // it does for a changed file.
    scan->config_changed = true;
    SP<config> loaded = given;
    if (!loaded) loaded = load_config(repo->fs, repo->log.get(), repo->layers, repo->common_dir, repo->work_tree);
    // Keeps `configuration` from being null, since the attribute and status steps dereference it.
    if (!loaded) loaded = SP<config>(new config());
    configuration = loaded;
    update_remote_names(&refs, *configuration);
    update_upstreams(&refs, *configuration);

    auto flag = [&](char const* key, bool negate) {
        bool value = false;
        // A key without a usable value gives false, negated or not: with no core.filemode,
        // no_file_mode stays false, and an explicit false sets it.
        if (!get_bool(*configuration, key, &value)) return false;
        return negate ? !value : value;
    };
    bool const new_ignore_case = flag("core.ignorecase", false);
    bool const new_no_file_mode = flag("core.filemode", true);
    bool const new_no_symlinks = flag("core.symlinks", true);
    bool const new_precompose = flag("core.precomposeunicode", false);
    // The same files can compare differently under a new flag, so the last status is stale even if
    // no file changed.
    if (new_ignore_case != ignore_case || new_no_file_mode != no_file_mode || new_no_symlinks != no_symlinks ||
        new_precompose != precompose_unicode)
        scan->work_tree = true;
    ignore_case = new_ignore_case;
    no_file_mode = new_no_file_mode;
    no_symlinks = new_no_symlinks;
    precompose_unicode = new_precompose;
    filters = SP<filter_drivers>(new filter_drivers(*configuration));
}

void repository_record::read_index_file() {
    // Counted before the outcome is known, so an index that vanished or failed to load also gets a
    // new number.
    ++index_generation;
    conflicts.clear();
    index_unreadable = false;
    // A new object replaces the old one, because earlier snapshots may still share the old index.
    index = std::make_shared<loaded_index>();
    // A new repository has no index yet: that is an empty one.
    if (is_absent(index_stat)) return;
    auto header = open_index(repo->fs, repo->git_dir, repo->hash_kind, "index");
    if (!header.ok()) {
        basic_error e = header.error();
        e.message = "unable to open index: " + e.message;
        log_error(repo->log.get(), std::move(e));
        index_unreadable = true;
        index_stat = {};  // read again next time, whatever its stamp
        return;
    }
    auto loaded = read_index(header.value(), repo->hash_kind, ignore_case, repo->git_dir, repo->fs,
                             repo->objects.get(), &conflicts);
    if (!loaded.ok()) {
        log_error(repo->log.get(), basic_error{CURRENT_SOURCE_LOCATION, loaded.error().message});
        // read_index() was handed this list directly, so a failed read must not leave entries in
        // it.
        conflicts.clear();
        index_unreadable = true;
        index_stat = {};
        return;
    }
    index = std::shared_ptr<loaded_index const>(std::move(loaded.value()));
}

void repository_record::read_staged_changes() {
    staged_changes.clear();
    // The index is empty after a failed load, and comparing with it would make the files of HEAD
    // look deleted.
    if (index_unreadable) return;
    // Stays all zero when HEAD has no commit yet, and goes to the comparison like that.
    oid tree;
    lookup_cache cache;
    if (refs.head_id != oid()) {
        object_result found = repo->objects->find_object(refs.head_id, &cache, size_limit::object_limit);
        std::optional<commit> parsed;
        // An object that is found but is not a commit leaves `parsed` empty as well and ends in
        // the error below.
        if (found.ok() && found.value().type == object_type::commit) {
            SP<buffer> const& content = found.value().content;
            parsed = parse_commit(substring(content->data(), content->data() + content->size()));
        }
        // Without HEAD's tree every entry would read as staged.
        if (!parsed) {
            log_error(repo->log.get(), basic_error{CURRENT_SOURCE_LOCATION,
                                                   "HEAD commit not readable: " + oid_to_hex(refs.head_id, repo->hash_kind)});
            return;
        }
        tree = parsed->tree;
    }
    staged_changes = diff_index_against_tree(repo->objects.get(), &cache, *index, tree, repo->log.get());
    if (detect_renames(repo->objects.get(), &cache, &staged_changes, nullptr, false) > 0)
        move_renames_last(&staged_changes);
}

void repository_record::apply_staged_attributes() {
    substring lfs_version;
    // The "lfs" filter attribute marks a change only if the configuration also has a non-empty
    // format version.
    bool const lfs = find_value(*configuration, "lfs.repositoryformatversion", &lfs_version) && !lfs_version.empty();
    // Held over the whole loop, so that all changes are judged by one set of rules.
    read_lock_guard held(repo->attribute_rules->lock());
    // A deletion may have no new path; its old path then picks the attributes.
    for (change& c : staged_changes) {
        file_attributes const a =
            repo->attribute_rules->attributes_for_path(c.new_path.empty() ? c.old_path : c.new_path);
        c.encoding = blob_encoding(a);
        if (lfs) c.lfs = a.filter == substring("lfs");
    }
}

// The working tree against the index, on the status thread: it writes only
// the status fields, the folder list it swaps in and the string pool.
void repository_record::run_status(bool nested) {
    std::vector<submodule_record> records;
    for (submodule_entry const& s : submodules) records.push_back({s.path, s.head_id});
    lookup_cache cache;
    // Filled apart from work_tree_folders, which snapshots may share, and swapped in once sorted.
    // The last count serves as the estimate for the new one.
    auto visited = std::make_shared<folder_list>();
    visited->reserve(work_tree_folders->size());
    std::vector<std::string> dirs, files;
    status_inputs in;
    in.configuration = configuration.get();
    in.index = index.get();
    in.index_mtime = index_stat.mtime;
    in.submodules = &records;
    in.filters = filters;
    in.objects_cache = &cache;
    in.options = status_options{ignore_case, no_file_mode, no_symlinks, precompose_unicode};
    in.conflicts = &conflicts;
    in.hash_cache = &status_cache;
    in.history = &listing_history;
    in.pool = &pool;
    in.visited_folders = visited.get();
    // Without `nested` the two lists are not collected, and the fields keep what the last pass
    // that asked for them found.
    in.ignored_folders = nested ? &dirs : nullptr;
    in.ignored_files = nested ? &files : nullptr;
    work_tree_changes = working_tree_status(*repo, in);
    std::sort(visited->begin(), visited->end(), [](pooled_string const* a, pooled_string const* b) {
        return compare_paths(a->text(), b->text(), true, true, false) < 0;
    });
    work_tree_folders = std::move(visited);
    if (nested) {
        nested_git_dirs = std::move(dirs);
        nested_git_files = std::move(files);
    }
}

// Runs the steps in order of dependence. Without rescan_git_dir the git folder's stamps are not
// tested, so index and HEAD count as unchanged and the staged changes stay as they were.
void repository_record::rescan(uint32_t options, SP<config> given) {
    scan_state scan;
    scan.start = clock->now_nanoseconds();
    if (options & rescan_git_dir) scan_git_dir(&scan);
    load_configuration(&scan, options, given);
    if (options & rescan_forget_index) {
        index_stat = {};
        // The 1 keeps the stamp from reading as absent. An all-zero stamp would match a missing
        // index at the next test and the old entries would stay; this one differs, so
        // read_index_file() runs and empties them.
        index_stat.inode = 1;
        return;
    }
    if (options & rescan_worktrees) read_worktrees();
    // Refs, operation state and configuration are current by now; index, submodules and status are
    // left out for such a repository.
    if (!repo->track_work_tree) {
        scanned = true;
        return;
    }
    // Has to finish before the thread below starts, since run_status() reads `index` and
    // `conflicts` without a lock.
    if (scan.index_changed) read_index_file();

    bool const work_tree = (options & (rescan_work_tree | rescan_reload_config)) || scan.work_tree;
    std::unique_ptr<side_thread> status;
    // A moved HEAD alone does not start the status pass, which compares files with the index and
    // not with HEAD.
    if (work_tree || scan.index_changed || scan.config_changed || scan.submodules_changed) {
        repo->attribute_rules->reload_attributes(repo->common_dir, *configuration, ignore_case, repo->layers);
        if (work_tree) {
            file_stat now;
            // This file lies in the work tree, outside the git folder's listing, so it needs its
            // own lookup.
            repo->fs->lstat((repo->work_tree + "/.gitmodules").c_str(), &now);
            if (!same_stamp(now, gitmodules_stat)) scan.submodules_changed = true;
            gitmodules_stat = now;
        }
        // Also covers a scan without rescan_git_dir, where scan_git_dir() has not made this test.
        if (!scan.submodules_changed && submodule_dependencies_changed()) scan.submodules_changed = true;
        // run_status() copies the submodules' paths and ids, so they are settled before it starts.
        // A configuration change alone needs just the URLs.
        if (scan.submodules_changed) read_submodules();
        else if (scan.config_changed) update_submodule_urls();

        if (index_unreadable) {
            // Comparing with the empty index would make tracked files look untracked, so no
            // changes are shown instead.
            work_tree_changes.clear();
        } else {
            bool const nested = options & rescan_nested_repos;
            // Until join(), this thread must not write what run_status() reads, such as the index,
            // conflicts, submodules, configuration and flags, nor touch the status fields it
            // writes.
            status = std::make_unique<side_thread>(
                std::make_unique<function_item>([this, nested] { run_status(nested); }));
        }
    }

    // Can run beside the status pass because its result goes to staged_changes, which run_status()
    // does not use.
    if (scan.index_changed || scan.head_resolved) read_staged_changes();
    if (status) status->join();
    // Has the same condition as the comparison above, since a rebuilt list needs its attributes
    // filled in again.
    if (scan.index_changed || scan.head_resolved) apply_staged_attributes();
    scanned = true;
    CORVANE_DCHECK(check_repository(*this));
}

// Vectors are copied, while the index and folder lists are shared, which works because later scans
// swap in new ones. The folder lists point to names owned by `pool`, so holding a list does not
// keep its names alive.
repository_snapshot repository_record::snapshot() const {
    repository_snapshot s;
    s.configuration = configuration;
    s.objects = repo->objects;
    s.attribute_rules = repo->attribute_rules;
    s.scanned = scanned;
    s.rebase_in_progress = rebase_in_progress;
    s.rebase_stopped = rebase_amend || rebase_break;
    s.sequencer_in_progress = sequencer_in_progress;
    s.head_id = refs.head_id;
    s.merge_heads = merge_heads;
    s.cherry_pick_head_id = cherry_pick_head_id;
    s.revert_head_id = revert_head_id;
    s.rebase_head_id = rebase_head_id;
    s.head = refs.head;
    s.cherry_pick_head = cherry_pick_head;
    s.revert_head = revert_head;
    s.rebase_head = rebase_head;
    s.merge_message = merge_message;
    s.remotes = refs.remotes;
    s.heads = refs.heads;
    s.tags = refs.tags;
    s.remote_names = refs.remote_names;
    s.upstreams = refs.upstreams;
    s.head_log = refs.head_log;
    s.stash_log = refs.stash_log;
    // Lets a holder of two snapshots tell whether the index was read again between them.
    s.index_generation = index_generation;
    s.work_tree_changes = work_tree_changes;
    s.staged_changes = staged_changes;
    s.conflicts = conflicts;
    s.index = index;
    s.submodules = submodules;
    s.worktrees = worktrees;
    s.common_dir = repo->common_dir;
    s.git_dir_folders = git_dir_folders;
    s.common_dir_folders = common_dir_folders;
    s.work_tree_folders = work_tree_folders;
    s.nested_git_dirs = nested_git_dirs;
    s.nested_git_files = nested_git_files;
    s.no_symlinks = no_symlinks;
    s.ignore_case = ignore_case;
    return s;
}

}  // namespace zgit
