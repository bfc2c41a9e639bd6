/*
 * Tracks one git repository for the folders and sheets that show its state. Watch events mark the
 * git directory or the work tree dirty and lead, after a short delay, to a scan on the git queue,
 * which builds a status_update. The main thread swaps the new status in, tells the listeners and
 * redraws the changed rows in short slices, while the scan task waits for it to end. One scan runs
 * at a time, and changes seen meanwhile start another when it finishes. The queries answer from
 * the status last swapped in, after mapping aliased paths to the real tree.
 */
#include "vcs/git_repo.h"

#include <algorithm>
#include <unordered_set>

#include "core/clock.h"
#include "core/file_info.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/path_functions.h"
#include "core/semaphore.h"
#include "platform/file_watch/watch.h"
#include "vcs/git_repo_registry.h"
#include "zgit/objects/commit.h"
#include "zgit/objects/lookup_cache.h"
#include "zgit/trees/find_blob_in_tree.h"

namespace {

// Events within this time of the first share one scan; later ones do not push the timer back.
constexpr int scan_delay_ms = 200;
// A slice stops once past this, a few row updates short of 2 ms.
constexpr int64_t apply_slice_us = 1800;

}  // namespace

// vcs_sheet_proxy

void vcs_sheet_proxy::repo_detached() {
    // Holds the repository until the sheet has been told, since bound may have been the last
    // reference to it.
    SP<git_repo> const keep = std::move(bound);
    flags = 0;
    if (sheet) sheet->repo_detached();
}

// The repository reports that something changed somewhere; the sheet hears of it only when the
// flags of its own file differ from those it last had.
void vcs_sheet_proxy::status_updated() {
    uint64_t const now = bound ? bound->file_status(status_path()) : 0;
    if (now == flags) return;
    flags = now;
    if (sheet) sheet->status_updated();
}

void vcs_sheet_proxy::counts_changed(status_counts const& c) {
    if (sheet) sheet->counts_changed(c);
}
void vcs_sheet_proxy::head_changed(head_info const& h) {
    if (sheet) sheet->head_changed(h);
}
void vcs_sheet_proxy::head_commit_changed(zgit::oid const& id) {
    if (sheet) sheet->head_commit_changed(id);
}
void vcs_sheet_proxy::index_changed() {
    if (sheet) sheet->index_changed();
}

// git_repo

struct git_repo::apply_walk {
    // One place where changed paths are shown. With real "/r/src" and shown "/link", the changed
    // path "/r/src/a.c" is looked up in the catalogue as "/link/a.c".
    struct job {
        SP<catalogue> folder;
        SP<vcs_data_source> source;
        std::string real;   // paths below it are shown below `shown`
        std::string shown;  // in the catalogue's own terms
    };
    status_update* update;  // the scan task's, alive until `done`
    function<void() &&> done;
    std::vector<job> jobs;
    bool refresh = false;       // the ignore rules changed
    bool tell_updated = false;  // something changed
    int advice_root = 0;
    // The job, the list and the position in it mark where the next slice resumes. Before the jobs
    // start, position counts through the watch advice instead.
    size_t job_index = 0;
    bool in_files = false;
    size_t position = 0;
    bool positioned = false;
};

git_repo::git_repo(weak_ref<git_repo_registry> registry, SP<zgit::repository_record> record,
                   async_file_system* file_system, SP<lazy_work_queue> git_queue)
    : registry(std::move(registry)), record(std::move(record)), file_system(file_system), git_queue(std::move(git_queue)) {
    // Goes through this->record because the parameter of the same name has been moved from. The
    // snapshot is what the first update is compared with.
    status.snapshot = this->record->snapshot();
    zgit::repository const& repo = *this->record->repo;
    make_watch(&watches[git_dir_root], repo.git_dir, git_dir_root);
    // The two directories differ when several work trees share one repository; where they are the
    // same, one watch covers both.
    if (repo.common_dir != repo.git_dir) make_watch(&watches[common_dir_root], repo.common_dir, common_dir_root);
    make_watch(&watches[work_tree_root], repo.work_tree, work_tree_root);
}

// The watches carry bare pointers to this object or its members as user data, so they have to be
// destroyed with it.
git_repo::~git_repo() {
    if (parent_watch) px_watch_destroy(parent_watch);
    for (repo_watch& w : watches)
        if (w.watch) px_watch_destroy(w.watch);
    if (scan_timer) px_cancel_timeout(scan_timer);
    file_system = nullptr;
}

void git_repo::make_watch(repo_watch* w, std::string const& path, watch_root root) {
    w->owner = this;
    w->root = root;
    if (file_system) w->watch = px_watch_create(path.c_str(), file_system, on_watch_event, w);
}

// Where the configuration names the work tree, that tree may lie apart from the repository, so the
// git directory stands for it.
std::string const& git_repo::repository_path() const {
    return record->repo->work_tree_from_config ? record->repo->git_dir : record->repo->work_tree;
}

void git_repo::remove_listener(git_repo_listener* listener) {
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i] == listener) {
            listeners.erase(i);
            return;
        }
}

// Watches

void git_repo::on_watch_event(char const* path, int flags, void* user_data) {
    auto* w = static_cast<repo_watch*>(user_data);
    w->owner->watch_event(*w, path, flags);
}

// Answers events for the holding folder itself and ignores those for single items in it. The scan
// is asked for without the delay, and it finds out whether the git directory still exists.
void git_repo::on_parent_event(char const* path, int, void* user_data) {
    auto* self = static_cast<git_repo*>(user_data);
    if (substring(path) != branch_path(self->record->repo->git_dir)) return;
    self->git_dir_dirty = true;
    self->request_scan();
}

void git_repo::watch_event(repo_watch const& w, substring path, int flags) {
    zgit::repository const& repo = *record->repo;
    std::string const& root = w.root == git_dir_root ? repo.git_dir : w.root == common_dir_root ? repo.common_dir : repo.work_tree;
    // A plain event below the root counts only if the snapshot's list names its folder: for the
    // root "/r/.git", "/r/.git/index" is tested as "index". Events with flags, and those for the
    // root itself, skip the test and mark the tree dirty.
    if (flags == 0 && path.length() > root.size() + 1) {
        zgit::repository_snapshot const& s = status.snapshot;
        zgit::shared_folder_list const& list =
            w.root == git_dir_root ? s.git_dir_folders : w.root == common_dir_root ? s.common_dir_folders : s.work_tree_folders;
        bool const ignore_case = w.root == work_tree_root && s.ignore_case;
        if (!list || !in_interest_list(path.substr(root.size() + 1), *list, ignore_case)) return;
    }
    if (w.root == work_tree_root) work_tree_dirty = true;
    else git_dir_dirty = true;
    schedule_scan();
}

// Called after each change of users. The holding folder is watched only while there are users and
// none of their folders contains it.
void git_repo::update_parent_watch() {
    std::string const holder = branch_path(record->repo->git_dir).str();
    bool const inside_folder = std::any_of(entries.begin(), entries.end(), [&](catalogue_entry const& e) {
        return is_path_or_sub_path(e.folder->root_path(), holder, path_compare);
    });
    if (inside_folder || !has_users()) {
        if (parent_watch) px_watch_destroy(std::exchange(parent_watch, nullptr));
    } else if (!parent_watch && file_system) {
        parent_watch = px_watch_create(holder.c_str(), file_system, on_parent_event, this);
    }
}

// Scans

void git_repo::schedule_scan() {
    if (scan_timer) return;
    // The timer holds a weak reference, so a waiting scan does not keep the repository alive.
    scan_timer = px_set_timeout(
        [self = weak_ref<git_repo>(this)]() {
            if (SP<git_repo> repo = self.resolve()) {
                // Cleared first, because request_scan would otherwise cancel the timer that is
                // just running.
                repo->scan_timer = nullptr;
                repo->request_scan();
            }
        },
        scan_delay_ms);
}

void git_repo::rescan() {
    git_dir_dirty = work_tree_dirty = true;
    request_scan();
}

// The dirty flags stay set when this returns early, so the changes are picked up by a later call,
// such as the one finish_scan makes.
void git_repo::request_scan() {
    if (!has_users()) return;
    if (scan_timer) px_cancel_timeout(std::exchange(scan_timer, nullptr));
    if (in_flight || (!git_dir_dirty && !work_tree_dirty)) return;
    start_scan();
}

void git_repo::start_scan() {
    uint32_t const options = zgit::rescan_nested_repos | (git_dir_dirty ? zgit::rescan_git_dir : 0u) |
                             (work_tree_dirty ? zgit::rescan_work_tree : 0u);
    // Cleared before the task is queued: an event that arrives during the scan sets them again and
    // causes the next one.
    git_dir_dirty = work_tree_dirty = false;
    in_flight = true;
    ++scans;
    last_options = options;
    git_queue->push([self = SP<git_repo>(this), options]() mutable {
        zgit::repository_record& r = *self->record;
        r.rescan(options);
        bool const gone = !directory_exists(r.repo->git_dir.c_str());
        // A damaged index keeps the badges of the last good scan.
        bool const failed = !gone && r.index_unreadable;
        std::unique_ptr<status_update> update;
        // The status is read here off the main thread. That works because it is replaced only
        // while this task waits on the semaphore.
        if (!gone && !failed) update = std::make_unique<status_update>(build_status_update(r, self->status));
        semaphore handled;
        // The main thread takes the last reference, so the repository is
        // never destroyed here.
        px_run_on_main_thread(
            [&self, &update, &handled, gone, failed]() {
                git_repo* repo = self.get();
                // Must run exactly once on each path, since the task waits for its signal. Moving
                // self into a local lets the reference go on the main thread, and after the signal
                // nothing of the task's stack may be touched.
                auto finish = [&self, &handled]() {
                    SP<git_repo> const last = std::move(self);
                    last->finish_scan();
                    handled.signal();
                };
                if (gone) {
                    if (SP<git_repo_registry> owner = repo->registry.resolve())
                        owner->untrack_working_dir(repo->working_dir(), true);
                    finish();
                } else if (failed) {
                    if (!repo->failure_logged)
                        log_helper() << "git: unable to read the index of " << convert_to_native_path(repo->working_dir());
                    repo->failure_logged = true;
                    finish();
                } else {
                    repo->failure_logged = false;
                    repo->apply_status_update(*update, std::move(finish));
                }
            },
            0);
        // With an update to apply, the wait lasts through all its slices. The lambdas refer to
        // self, update and handled on this stack, so returning sooner would leave them dangling.
        handled.wait();
        // The update now holds the status it replaced: both go here, off the
        // main thread.
    });
}

// The flag has to fall before the request, which does nothing while a scan is in flight.
void git_repo::finish_scan() {
    in_flight = false;
    request_scan();
}

// Applying an update

void git_repo::apply_status_update(status_update& u, function<void() &&>&& done) {
    int64_t const start = time_now_microseconds();
    // The first update brings the path comparison that fits the repository. The entries were
    // ordered by the earlier one, so they are sorted again once.
    if (!comparisons_final) {
        comparisons_final = true;
        path_compare = u.status.compare;
        std::stable_sort(entries.begin(), entries.end(), [this](catalogue_entry const& a, catalogue_entry const& b) {
            return path_compare(a.folder->root_path(), b.folder->root_path()) < 0;
        });
    }
    // These comparisons have to come before the swap, which leaves the old status in u.
    bool const head_moved = !same_head(status.head, u.status.head);
    bool const commit_moved = status.snapshot.head_id != u.status.snapshot.head_id;
    bool const counts_moved = !(status.counts == u.status.counts);
    bool const index_moved = status.snapshot.index_generation != u.status.snapshot.index_generation;
    std::swap(status, u.status);

    if (SP<git_repo_registry> owner = registry.resolve()) {
        // A submodule that has a repository of its own is marked as one, and its folder joins the
        // changed folders so that its row redraws. It goes in at its sorted place because the walk
        // searches that list by halves; if the ignore rules changed, whole trees refresh anyway
        // and it is left out.
        for (std::string const& sub : u.new_submodules) {
            std::string const path = working_dir() + "/" + sub;
            SP<git_repo> const inner = owner->find_repo(path);
            if (!inner || inner.get() == this) continue;
            inner->is_submodule = true;
            if (u.ignore_lists_changed) continue;
            auto const at = std::lower_bound(u.changed_folders.begin(), u.changed_folders.end(), path,
                                             [this](std::string const& a, std::string const& b) { return path_compare(a, b) < 0; });
            if (at == u.changed_folders.end() || path_compare(*at, path) != 0) u.changed_folders.insert(at, path);
        }
    }

    auto tell = [this](auto&& call) {
        for (auto it = listeners.begin(), end = listeners.end(); !(it == end); ++it) {
            git_repo_listener* const l = *it;
            call(l);
        }
    };
    // Told after the swap, so a listener that asks back gets the new status. The status_updated
    // call waits until the rows are done.
    if (head_moved) tell([this](git_repo_listener* l) { l->head_changed(status.head); });
    if (commit_moved) tell([this](git_repo_listener* l) { l->head_commit_changed(status.snapshot.head_id); });
    if (index_moved) tell([](git_repo_listener* l) { l->index_changed(); });
    if (counts_moved) tell([this](git_repo_listener* l) { l->counts_changed(status.counts); });

    auto walk = std::make_shared<apply_walk>();
    walk->update = &u;
    walk->done = std::move(done);
    walk->refresh = u.ignore_lists_changed;
    walk->tell_updated = u.ignore_lists_changed || !u.changed_files.empty() || !u.changed_folders.empty();
    if (!u.ignore_lists_changed) {
        std::string const& work = working_dir();
        // The jobs copy their references and paths, so entries may be added or removed between
        // slices without disturbing the walk.
        for (catalogue_entry const& e : entries) {
            substring const root = e.folder->root_path();
            // With the work tree "/p/r", a folder "/p/r/src" is walked from "/p/r/src" and a
            // folder "/p" from "/p/r".
            if (!e.plain_path.empty()) {
                // A folder inside the work tree, or one holding it.
                std::string const& real = is_path_or_sub_path(work, root, path_compare) ? root.str() : work;
                walk->jobs.push_back({e.folder, e.source, real, real});
            }
            for (auto const& [real, alias] : e.aliases) walk->jobs.push_back({e.folder, e.source, real, alias});
        }
    }
    longest_slice_us = std::max(longest_slice_us, time_now_microseconds() - start);
    continue_apply(std::move(walk));
}

// One slice: watch advice for the new folders, then the rows of the changed
// paths, each folder's walk in its own begin_changes/end_changes; the next
// slice is posted once this one has run for its time.
void git_repo::continue_apply(std::shared_ptr<apply_walk> walk) {
    int64_t const start = time_now_microseconds();
    // The clock is read at every eighth step, so a slice takes at least that many steps before it
    // can stop and the walk moves forward.
    auto out_of_time = [&, steps = size_t(0)]() mutable {
        return ++steps % 8 == 0 && time_now_microseconds() - start >= apply_slice_us;
    };
    auto next_slice = [&]() {
        longest_slice_us = std::max(longest_slice_us, time_now_microseconds() - start);
        // The task holds both the repository and the walk, which keeps them alive until the next
        // slice.
        px_run_on_main_thread([self = SP<git_repo>(this), walk]() { self->continue_apply(walk); }, 0);
    };
    status_update const& u = *walk->update;
    for (; walk->advice_root < watch_root_count; ++walk->advice_root, walk->position = 0) {
        px_watch_t* const w = watches[walk->advice_root].watch;
        std::vector<std::string> const& dirs = u.new_watch_dirs[walk->advice_root];
        for (; w && walk->position < dirs.size();) {
            px_watch_advise_subdir(w, dirs[walk->position++].c_str(), px_watch_unknown_flags);
            if (out_of_time()) return next_slice();
        }
    }

    std::string const& work = working_dir();
    while (walk->job_index < walk->jobs.size()) {
        apply_walk::job const& job = walk->jobs[walk->job_index];
        // Each job goes through the changed folders first and then through the changed files.
        std::vector<std::string> const& list = walk->in_files ? u.changed_files : u.changed_folders;
        if (!walk->positioned) {
            // Found once for each job and list; a resumed slice goes on from the stored position.
            // The search relies on the list being sorted by path_compare.
            walk->position = size_t(std::lower_bound(list.begin(), list.end(), job.real,
                                                     [this](std::string const& a, std::string const& b) {
                                                         return path_compare(a, b) < 0;
                                                     }) -
                                    list.begin());
            walk->positioned = true;
        }
        catalogue_dir* const shown_root = job.folder->root_dir();
        // Each directory up to the folder's root or the work tree redraws,
        // once a batch: a directory already told had its parents told too,
        // and thousands of files share them.
        std::unordered_set<catalogue_dir*> told;
        auto notify_ancestors = [&](catalogue_dir* d) {
            for (; d && told.insert(d).second; d = d->parent) {
                job.source->dir_changed(d, -1, 0);
                if (d == shown_root || substring(d->path) == substring(work)) break;
            }
        };
        job.source->begin_changes();
        bool sliced = false;
        while (walk->position < list.size()) {
            std::string const& path = list[walk->position];
            // Paths below one folder stand together in the sorted list, so the first one outside
            // ends the job's part.
            if (!is_path_or_sub_path(job.real, path, path_compare)) break;
            // Moved on before the row is told, so a slice that stops after this path does not
            // repeat it.
            ++walk->position;
            std::string const shown = job.shown + path.substr(job.real.size());
            if (walk->in_files) {
                if (catalogue_file* f = job.folder->find_file(shown)) {
                    job.source->file_changed(f, -1, 0);
                    notify_ancestors(f->dir);
                }
            } else if (catalogue_dir* d = job.folder->find_dir(shown)) {
                if (told.insert(d).second) job.source->dir_changed(d, -1, 0);
                notify_ancestors(d->parent);
            }
            if (out_of_time()) {
                sliced = true;
                break;
            }
        }
        // Closed before the next slice is posted, so no batch stays open while the main thread
        // does other work.
        job.source->end_changes();
        if (sliced) return next_slice();
        walk->positioned = false;
        if (walk->in_files) ++walk->job_index;
        walk->in_files = !walk->in_files;
    }

    if (walk->refresh) {
        // New ignore rules: one refresh per folder instead of per-path work.
        std::vector<SP<vcs_data_source>> sources;
        // The sources are copied first, so a refresh that changes the entries does not disturb the
        // loop.
        for (catalogue_entry const& e : entries) sources.push_back(e.source);
        for (SP<vcs_data_source> const& source : sources) {
            source->begin_changes();
            source->refresh_tree();
            source->end_changes();
        }
        if (SP<git_repo_registry> owner = registry.resolve()) owner->notify_status_changed();
    }
    if (walk->tell_updated) {
        for (auto it = listeners.begin(), end = listeners.end(); !(it == end); ++it) {
            git_repo_listener* const l = *it;
            l->status_updated();
        }
    }
    longest_slice_us = std::max(longest_slice_us, time_now_microseconds() - start);
    // Comes last because it wakes the scan task, which then destroys the update the walk points
    // to.
    std::move(walk->done)();
}

// Users

std::vector<git_repo::catalogue_entry>::iterator git_repo::find_entry(catalogue const* folder) {
    // Folders are matched by root path and not by pointer, so another catalogue object of the same
    // root finds the entry.
    return std::find_if(entries.begin(), entries.end(), [&](catalogue_entry const& e) {
        return path_compare(e.folder->root_path(), folder->root_path()) == 0;
    });
}

void git_repo::add_catalogue(SP<catalogue> folder, SP<vcs_data_source> source) {
    // Inserting before the first root that is not smaller keeps the entries in root order. The new
    // entry has no path until add_catalogue_path gives it one.
    auto const at = std::find_if(entries.begin(), entries.end(), [&](catalogue_entry const& e) {
        return path_compare(e.folder->root_path(), folder->root_path()) >= 0;
    });
    SP<vcs_data_source> const keep = source;
    entries.insert(at, catalogue_entry{std::move(folder), std::move(source), {}, {}});
    update_parent_watch();
    keep->refresh_tree();
}

bool git_repo::has_catalogue(catalogue const* folder) const {
    return std::any_of(entries.begin(), entries.end(), [&](catalogue_entry const& e) {
        return path_compare(e.folder->root_path(), folder->root_path()) == 0;
    });
}

// Needs an entry made by add_catalogue and does nothing without one. An alias is recorded in both
// directions: the entry maps real to shown for redrawing, and the repository maps shown to real
// for queries.
void git_repo::add_catalogue_path(catalogue const* folder, std::string const& path, std::string const& alias) {
    auto const e = find_entry(folder);
    if (e == entries.end()) return;
    if (alias.empty()) {
        e->plain_path = path;
        return;
    }
    e->aliases[path] = alias;
    aliases[alias] = path;
}

// The path is either the entry's plain path or one of its aliases. The entry goes away once
// neither kind is left, so a folder that reaches the repository in two ways stays until both are
// removed.
void git_repo::remove_catalogue(catalogue const* folder, substring path) {
    auto const e = find_entry(folder);
    if (e == entries.end()) return;
    if (path == substring(e->plain_path)) {
        e->plain_path.clear();
    } else if (auto const a = aliases.find(path.str()); a != aliases.end()) {
        e->aliases.erase(a->second);
        aliases.erase(a);
    }
    if (!e->plain_path.empty() || !e->aliases.empty()) return;
    // Kept past the erase so that the tree can be refreshed after the entry is gone.
    SP<vcs_data_source> const source = e->source;
    entries.erase(e);
    update_parent_watch();
    source->refresh_tree();
}

void git_repo::add_sheet(SP<vcs_sheet_proxy> const& proxy) {
    // The sheets are ordered by pointer, which makes a proxy added twice easy to find; the second
    // time it is not registered again.
    auto const at = std::lower_bound(sheets.begin(), sheets.end(), proxy,
                                     [](SP<vcs_sheet_proxy> const& a, SP<vcs_sheet_proxy> const& b) { return a.get() < b.get(); });
    if (at == sheets.end() || at->get() != proxy.get()) {
        sheets.insert(at, proxy);
        // Set before status_updated, which reads the flags through it. The repository and the
        // proxy now hold each other until remove_sheet or repo_detached clears this reference.
        proxy->bound = SP<git_repo>(this);
        add_listener(proxy.get());
        proxy->status_updated();
    }
    update_parent_watch();
}

void git_repo::remove_sheet(vcs_sheet_proxy* proxy) {
    auto const at = std::find_if(sheets.begin(), sheets.end(), [&](SP<vcs_sheet_proxy> const& s) { return s.get() == proxy; });
    if (at != sheets.end()) {
        // Keeps the proxy alive after the erase, until it has been taken off the listeners and
        // unbound.
        SP<vcs_sheet_proxy> const keep = *at;
        sheets.erase(at);
        remove_listener(keep.get());
        keep->bound = nullptr;
    }
    update_parent_watch();
}

void git_repo::clear_users() {
    entries.clear();
    aliases.clear();
    // The proxies are released when this goes out of scope, after the list is empty and the parent
    // watch has been dropped.
    std::vector<SP<vcs_sheet_proxy>> const gone = std::move(sheets);
    sheets.clear();
    update_parent_watch();
}

void git_repo::notify_data_sources_refresh() {
    std::vector<SP<vcs_data_source>> sources;
    for (catalogue_entry const& e : entries) sources.push_back(e.source);
    for (SP<vcs_data_source> const& s : sources) s->refresh_tree();
}

void git_repo::detach() {
    // Proxies give up their references in repo_detached, so without this one the repository could
    // be destroyed inside the loop.
    SP<git_repo> const keep(this);
    notify_data_sources_refresh();
    // The listeners are copied and the list emptied before the calls, so a listener that removes
    // itself in reply does not upset the loop.
    std::vector<git_repo_listener*> former;
    for (size_t i = 0; i < listeners.size(); ++i) former.push_back(listeners[i]);
    while (!listeners.empty()) listeners.erase(listeners.size() - 1);
    for (git_repo_listener* l : former) l->repo_detached();
}

// Queries

bool git_repo::relative_of(substring path, std::string* out) const {
    // With the work tree "/r", "/r/src/a.c" gives "src/a.c" and "/r" itself gives an empty text
    // with true. If "/link" stands for "/r/src", "/link/a.c" also gives "src/a.c". A path outside
    // the tree returns false with the output cleared.
    std::string const& work = working_dir();
    std::string real = path.str();
    // The longest alias the path lies in maps it to the real tree.
    std::map<std::string, std::string>::const_iterator best = aliases.end();
    for (auto it = aliases.begin(); it != aliases.end(); ++it)
        if (is_path_or_sub_path(it->first, path, path_compare) && (best == aliases.end() || it->first.size() > best->first.size()))
            best = it;
    if (best != aliases.end()) real = best->second + path.substr(best->first.size()).str();
    out->clear();
    if (!is_path_or_sub_path(work, real, path_compare)) return false;
    if (real.size() > work.size()) out->assign(real, work.size() + 1);
    return true;
}

std::string git_repo::relative_path(substring path) const {
    std::string relative;
    relative_of(path, &relative);
    return relative;
}

// The work tree's own path has an empty relative path and is no file, so it gives 0; folder_status
// accepts it as the root folder.
uint64_t git_repo::file_status(substring path) const {
    std::string relative;
    return relative_of(path, &relative) && !relative.empty() ? file_status_of(status, relative) : 0;
}

uint64_t git_repo::folder_status(substring path) const {
    std::string relative;
    return relative_of(path, &relative) ? folder_status_of(status, relative) : 0;
}

bool git_repo::is_ignored(substring path) const {
    std::string relative;
    return relative_of(path, &relative) && !relative.empty() && is_ignored_path(status, relative);
}

// Diff bases

void git_repo::index_blob_id(std::string relative, function<void(zgit::oid const&) &&>&& callback) {
    // Searches on the git queue and calls back on the main thread, with a default id if the index
    // does not hold the path. The task holds the record and not the repository, so it does not
    // prolong the repository's life.
    git_queue->push([record = record, relative = std::move(relative), callback = std::move(callback)]() mutable {
        zgit::oid id;
        for (zgit::index_entry const* e : record->index->entries)
            if (e->path_text() == substring(relative)) {
                id = e->id;
                break;
            }
        px_run_on_main_thread([id, callback = std::move(callback)]() mutable { std::move(callback)(id); }, 0);
    });
}

void git_repo::tree_blob_id(std::string relative, zgit::oid const& commit,
                            function<void(zgit::oid const&) &&>&& callback) {
    // The reference travels on to the main thread with the callback, so the repository is not
    // destroyed on the queue. An unreadable commit, an object of another type or a missing path
    // gives a default id.
    git_queue->push([self = SP<git_repo>(this), relative = std::move(relative), commit,
                     callback = std::move(callback)]() mutable {
        zgit::oid id;
        zgit::lookup_cache cache;
        zgit::object_store* const store = self->record->repo->objects.get();
        zgit::object_result found = store->find_object(commit, &cache, zgit::size_limit::structure_limit);
        if (found.ok() && found.value().type == zgit::object_type::commit && found.value().content) {
            zgit::buffer const& content = *found.value().content;
            if (std::optional<zgit::commit> c = zgit::parse_commit(substring(content.data(), content.data() + content.size())))
                id = zgit::find_blob_in_tree(store, &cache, relative, c->tree, nullptr);
        }
        px_run_on_main_thread(
            [self = std::move(self), id, callback = std::move(callback)]() mutable { std::move(callback)(id); }, 0);
    });
}

// Here the callback runs on the git queue, not on the main thread. What is posted afterwards
// merely releases the repository there.
void git_repo::read_blob(zgit::oid const& id, function<void(zgit::object_result&&) &&>&& callback) {
    git_queue->push([self = SP<git_repo>(this), id, callback = std::move(callback)]() mutable {
        zgit::lookup_cache cache;
        std::move(callback)(self->record->repo->objects->find_object(id, &cache, zgit::size_limit::small_object_limit));
        px_run_on_main_thread([self = std::move(self)]() mutable { self = nullptr; }, 0);
    });
}

// Returns an empty text when all holds, else the first breach. Equal folder roots are allowed but
// the same sheet twice is not, and each alias must be mirrored in some entry.
std::string git_repo::check_invariants() const {
    for (size_t i = 1; i < entries.size(); ++i)
        if (path_compare(entries[i - 1].folder->root_path(), entries[i].folder->root_path()) > 0)
            return "catalogue entries out of root order";
    for (size_t i = 1; i < sheets.size(); ++i)
        if (!(sheets[i - 1].get() < sheets[i].get())) return "sheets out of pointer order";
    for (auto const& pair : aliases) {
        bool const held = std::any_of(entries.begin(), entries.end(), [&](catalogue_entry const& e) {
            auto const it = e.aliases.find(pair.second);
            return it != e.aliases.end() && it->second == pair.first;
        });
        if (!held) return "alias \"" + pair.first + "\" belongs to no folder";
    }
    return {};
}
