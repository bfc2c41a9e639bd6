/*
 * Answers which tracked repository holds a path, and carries folders and sheets through being
 * watched and let go. A watch call builds a request on the main thread, the git thread opens the
 * repository, and the main thread then binds the result and fills the cache. The cache is two
 * tables: repo_cache maps a path to its repository or to null, and cache_roots lists the same
 * paths by working directory, so a change to one has to be matched in the other. The unwatch calls
 * drop a repository from both once its last user is gone.
 */
#include "vcs/git_repo_registry.h"

#include <memory>

#include "core/file_info.h"
#include "core/file_operations.h"
#include "core/json_reader.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/semaphore.h"
#include "core/value.h"
#include "vcs/merge_locator.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/repository/discovery.h"

namespace {

constexpr size_t error_log_capacity = 64;

// The reader's file system for every tracked repository; it holds no state.
zgit::posix_file_system& process_file_system() {
    static zgit::posix_file_system fs;
    return fs;
}

// One refusal line per process, shared by folders and sheets.
bool home_refusal_logged = false;

}  // namespace

// One watch on its way to the git thread and back. Either folder and source or proxy is set, and
// finish_request picks the binding step by proxy. A null record means that no usable repository
// was found. The registry is held weakly, so a queued request does not keep it alive.
struct git_repo_registry::tracking_request {
    weak_ref<git_repo_registry> registry;
    SP<catalogue> folder;
    SP<vcs_data_source> source;
    SP<vcs_sheet_proxy> proxy;
    std::string path;
    bool discover = false;
    bool resolve = false;
    std::string alias;
    function<void(std::string const&, std::string const&) &&> callback;
    SP<zgit::repository_record> record;

    // Git thread: finds and opens the repository, if any.
    void open();
};

// Each return before the last statement leaves record null, which finish_request takes as no
// repository.
void git_repo_registry::tracking_request::open() {
    if (proxy && !directory_exists(path.c_str())) return;
    if (resolve) {
        std::string link = path;
        bool through_link = true;
        if (proxy) {
            through_link = find_symlink_parent(path.c_str(), &link);
            // Only the part up to the link is resolved; the rest follows it.
            if (through_link && link != path) link = path;
        }
        if (through_link) {
            std::string real;
            if (!resolve_path(link.c_str(), &real)) return;
            // Here link equals the path as asked. If /w/link resolves to /data/p, alias becomes
            // /w/link and path /data/p; if nothing differs, alias stays empty, which later steps
            // take as no link.
            if (real != link) {
                alias = link;
                path = real;
            }
        }
    }
    zgit::file_system* const fs = &process_file_system();
    std::string const root = discover ? zgit::find_repository_root(fs, path) : path;
    if (root.empty()) return;
    std::optional<zgit::repository_location> const location = zgit::resolve_repository(fs, root);
    if (!location) return;
    // A configured work tree may lie away from the git folder, so the asked path can be outside
    // it; such a repository is passed over.
    if (location->work_tree_from_config &&
        !is_path_or_sub_path(location->work_tree, path, detect_path_functions(location->work_tree, false).compare))
        return;
    // The strong reference keeps the registry alive while source_name, a reference to its member,
    // is in use.
    SP<git_repo_registry> const owner = registry.resolve();
    if (!owner) return;
    std::string const& source_name = owner->load_git_config();
    record = SP<zgit::repository_record>(new zgit::repository_record(
        fs, SP<zgit::error_log>(new zgit::error_log(error_log_capacity)), location->git_dir, location->work_tree,
        location->work_tree_from_config, zgit::config_file_list(source_name), true));
}

git_repo_registry::git_repo_registry(async_file_system* file_system, bool show_git_status, bool allow_git_home_dir)
    : file_system(file_system), show_git_status(show_git_status), allow_git_home_dir(allow_git_home_dir) {}

git_repo_registry::~git_repo_registry() {
    cache_roots.clear();
    repo_cache.clear();
}

// A given setting is taken with no check that the file exists. load_git_config keeps its first
// answer, so a later change here does not alter the configuration source.
void git_repo_registry::set_merge_path(std::string const& setting) {
    merge = setting.empty() ? locate_merge_executable() : setting;
}

SP<lazy_work_queue> const& git_repo_registry::queue() {
    if (!git_queue) git_queue = SP<lazy_work_queue>(new lazy_work_queue("git_thread"));
    return git_queue;
}

void git_repo_registry::remove_listener(vcs_change_listener* listener) {
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i] == listener) {
            listeners.erase(i);
            return;
        }
}

// Runs inside the caller, unlike the posted notify_status_changed, so callers bring the cache up
// to date first: a listener may ask find_repo straight away.
void git_repo_registry::notify_repositories_changed() {
    for (auto it = listeners.begin(), end = listeners.end(); !(it == end); ++it) {
        vcs_change_listener* const l = *it;
        l->repositories_changed();
    }
}

void git_repo_registry::notify_status_changed() {
    px_run_on_main_thread(
        [self = weak_ref<git_repo_registry>(this)]() {
            SP<git_repo_registry> const owner = self.resolve();
            if (!owner) return;
            for (auto it = owner->listeners.begin(), end = owner->listeners.end(); !(it == end); ++it) {
                vcs_change_listener* const l = *it;
                l->status_changed();
            }
        },
        0);
}

// Tracking requests

void git_repo_registry::watch_catalogue(SP<catalogue> folder, SP<vcs_data_source> source, std::string path,
                                        bool discover, bool resolve) {
    // With status display off no request is made, so no git thread starts and find_repo answers
    // null from an empty cache.
    if (!show_git_status) return;
    auto request = std::make_unique<tracking_request>();
    request->registry = weak_ref<git_repo_registry>(this);
    request->folder = std::move(folder);
    request->source = std::move(source);
    request->path = std::move(path);
    request->discover = discover;
    request->resolve = resolve;
    queue_request(std::move(request));
}

void git_repo_registry::watch_sheet(SP<vcs_sheet_proxy> proxy,
                                    function<void(std::string const&, std::string const&) &&>&& callback) {
    if (!show_git_status) return;
    auto request = std::make_unique<tracking_request>();
    request->registry = weak_ref<git_repo_registry>(this);
    request->path = branch_path(proxy->file_path()).str();
    request->proxy = std::move(proxy);
    request->discover = request->resolve = true;
    request->callback = std::move(callback);
    queue_request(std::move(request));
}

// The git thread handles one request at a time and waits for its main-thread
// step, so requests and their results keep their order.
void git_repo_registry::queue_request(std::unique_ptr<tracking_request> request) {
    ++requests_in_flight;
    queue()->push([request = std::move(request)]() mutable {
        request->open();
        semaphore handled;
        // The closure refers to request and handled on the git thread's stack. Both stay valid
        // because the wait below holds that frame until the signal, the closure's last step.
        px_run_on_main_thread(
            [&request, &handled]() {
                if (SP<git_repo_registry> owner = request->registry.resolve()) owner->finish_request(*request);
                // The folder, the sheet and the repository go on the main thread.
                request.reset();
                handled.signal();
            },
            0);
        handled.wait();
    });
}

void git_repo_registry::finish_request(tracking_request& request) {
    --requests_in_flight;
    if (!request.record) {
        // Stored as the caller spelled the path, because unwatch_catalogue looks it up by that
        // same string.
        no_repo_paths.insert(request.alias.empty() ? request.path : request.alias);
        return;
    }
    if (request.proxy) track_sheet_working_dir(request);
    else track_working_dir(request);
    // Reached even when the sheet was closed or its repository refused above, so a callback does
    // not prove that the sheet is tracked.
    if (request.callback) {
        if (!request.alias.empty()) std::move(request.callback)(request.alias, request.path);
        else std::move(request.callback)(std::string(), std::string());
    }
}

// True tells the caller to stop. Only the home folder itself is refused: with home at /home/u, a
// work tree at /home/u is turned away and one at /home/u/p is not.
bool git_repo_registry::refuse_home(std::string const& working_dir, path_compare_function compare) {
    if (allow_git_home_dir || compare(working_dir, home_dir()) != 0) return false;
    if (!home_refusal_logged) log_helper() << "git: ignoring working dir " << working_dir;
    home_refusal_logged = true;
    return true;
}

void git_repo_registry::track_working_dir(tracking_request& request) {
    // Held by nothing but the request: the folder was closed meanwhile.
    if (request.folder->reference_count() == 1 || request.source->reference_count() == 1) return;
    std::string const working_dir = request.record->repo->work_tree;
    if (refuse_home(working_dir, request.folder->names().compare)) return;
    SP<git_repo> const repo = get_or_create_repo(request.path, working_dir, request.record);
    bool added = false;
    // Several links below one folder can lead to the same repository, so a linked path adds the
    // folder only if it is not there yet.
    if (request.alias.empty() || !repo->has_catalogue(request.folder.get())) {
        repo->add_catalogue(request.folder, request.source);
        added = true;
    }
    if (!request.alias.empty()) {
        // Answers cached earlier for the alias and the paths below it, null ones included, have to
        // go before the alias is cached for this repository.
        if (auto const cached = repo_cache.find(request.alias); cached != repo_cache.end())
            prune_cache(cached->second.get(), request.alias);
        cache_path(request.alias, repo);
        repo->add_catalogue_path(request.folder.get(), request.path, request.alias);
    } else {
        substring const root = request.folder->root_path();
        // A folder inside the work tree is bound by its own root: work tree /p and folder /p/src
        // give /p/src. A folder around it is bound by the requested path: folder /w with a
        // repository at /w/lib gives /w/lib.
        bool const inside = is_path_or_sub_path(working_dir, root, repo->compare());
        repo->add_catalogue_path(request.folder.get(), inside ? root.str() : request.path, std::string());
    }
    notify_repositories_changed();
    if (added && repo->catalogue_count() == 1 && repo->sheet_count() == 0)
        log_helper() << "git: tracking working dir " << working_dir;
    repo->request_scan();
}

void git_repo_registry::track_sheet_working_dir(tracking_request& request) {
    // The request and this call hold it: its sheet was closed.
    if (request.proxy->reference_count() <= 1) return;
    std::string const working_dir = request.record->repo->work_tree;
    static path_compare_function const home_compare = detect_path_functions(home_dir(), false).compare;
    if (refuse_home(working_dir, home_compare)) return;
    SP<git_repo> const repo = get_or_create_repo(request.path, working_dir, request.record);
    if (!request.alias.empty()) {
        substring const file = request.proxy->file_path();
        // The alias at the front is swapped for the real folder: alias /w/link, path /data/p and
        // file /w/link/a.c give /data/p/a.c.
        if (file.begins_with(request.alias)) request.proxy->real_path = request.path + file.substr(request.alias.size()).str();
        if (auto const cached = repo_cache.find(request.alias); cached != repo_cache.end())
            prune_cache(cached->second.get(), request.alias);
        cache_path(request.alias, repo);
    }
    repo->add_sheet(request.proxy);
    notify_repositories_changed();
    if (repo->catalogue_count() == 0 && repo->sheet_count() == 1)
        log_helper() << "git: tracking working dir " << working_dir;
    repo->request_scan();
}

// The cache

void git_repo_registry::cache_path(std::string const& path, SP<git_repo> const& repo) {
    // Changes both tables together. A path already listed under another working directory has to
    // be pruned first, because only its map entry is replaced here and the old list would keep it.
    // Null answers share the empty key.
    repo_cache[path] = repo;
    std::vector<std::string>& list = cache_roots[repo ? repo->working_dir() : std::string()];
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

SP<git_repo> git_repo_registry::get_or_create_repo(std::string const& path, std::string const& working_dir,
                                                   SP<zgit::repository_record> record) {
    // The empty path maps to null, the answer find_repo falls back to when no folder on the way up
    // is cached.
    if (repo_cache.empty()) cache_path(std::string(), nullptr);
    if (auto const it = repo_cache.find(working_dir); it != repo_cache.end()) {
        if (it->second && it->second->working_dir() == working_dir) return it->second;
        // The entry is null from an earlier miss or belongs to another repository. If find_repo
        // once answered null for /p/src, both /p/src and /p hold null; unless both go, /p/src
        // would still give null after /p is tracked.
        prune_cache(it->second.get(), working_dir);
    }
    SP<git_repo> const repo(new git_repo(weak_ref<git_repo_registry>(this), std::move(record), file_system, queue()));
    // Its first scan comes with its first user.
    repo->checked_since_focus = window_focused;
    cache_path(working_dir, repo);
    if (path != working_dir) cache_path(path, repo);
    // A repository at a submodule path of an enclosing tracked one.
    if (SP<git_repo> const parent = find_repo(branch_path(working_dir)); parent && parent != repo) {
        std::string const& outer = parent->working_dir();
        if (working_dir.size() > outer.size() + 1) {
            std::string const inner = working_dir.substr(outer.size() + 1);
            for (zgit::submodule_entry const& m : parent->applied_status().snapshot.submodules)
                if (parent->compare()(m.path, inner) == 0) repo->is_submodule = true;
        }
    }
    return repo;
}

// Drops the answers cached for old at working_dir and below. If the repository at /p also answers
// for /p/lib and /p/lib/a, pruning /p/lib leaves only /p.
void git_repo_registry::prune_cache(git_repo* old, std::string const& working_dir) {
    // old is read here only: the erasing below may release the last reference to it.
    auto const list = cache_roots.find(old ? old->working_dir() : std::string());
    if (list == cache_roots.end()) return;
    path_compare_function const compare = detect_path_functions(working_dir, false).compare;
    std::vector<std::string>& paths = list->second;
    for (size_t i = 0; i < paths.size();) {
        if (is_path_or_sub_path(working_dir, paths[i], compare)) {
            repo_cache.erase(paths[i]);
            // The next path moves into place i, so i does not advance.
            paths.erase(paths.begin() + long(i));
        } else {
            ++i;
        }
    }
}

SP<git_repo> git_repo_registry::find_repo(substring path) {
    if (repo_cache.empty()) return nullptr;
    SP<git_repo> answer;
    substring p = path;
    bool hit = false;
    // The nearest cached folder wins, and a null entry counts as a hit: it means that no
    // repository is known there.
    while (!p.empty()) {
        if (auto const it = repo_cache.find(p.str()); it != repo_cache.end()) {
            answer = it->second;
            hit = true;
            break;
        }
        p = branch_path(p);
    }
    if (!hit) {
        auto const root = repo_cache.find(std::string());
        if (root != repo_cache.end()) answer = root->second;
    }
    // Every path from the question up to the hit is cached with the answer.
    for (substring q = path; !q.empty() && q != p; q = branch_path(q)) cache_path(q.str(), answer);
    return answer;
}

std::vector<SP<git_repo>> git_repo_registry::tracked_repos() const {
    std::vector<SP<git_repo>> repos;
    // One key per working directory yields each repository once, and the null entry under the
    // empty key is left out. The strong references let callers loop on while the cache changes.
    for (auto const& [working_dir, paths] : cache_roots) {
        auto const it = repo_cache.find(working_dir);
        if (it != repo_cache.end() && it->second) repos.push_back(it->second);
    }
    return repos;
}

void git_repo_registry::rescan_all() {
    for (SP<git_repo> const& r : tracked_repos()) r->rescan();
}

void git_repo_registry::on_window_focus_gained() {
    window_focused = true;
    for (SP<git_repo> const& r : tracked_repos()) {
        // Only a focus loss clears the mark, so a second window gaining the focus without one
        // scans nothing again.
        if (r->checked_since_focus) continue;
        r->checked_since_focus = true;
        r->rescan();
    }
}

void git_repo_registry::on_window_focus_lost() {
    window_focused = false;
    for (SP<git_repo> const& r : tracked_repos()) r->checked_since_focus = false;
}

void git_repo_registry::untrack_working_dir(std::string const& working_dir, bool clear_users) {
    auto const list = cache_roots.find(working_dir);
    if (list == cache_roots.end()) return;
    // Holds the repository past the erasing below; detach, clear_users and the log line still need
    // it.
    SP<git_repo> repo;
    for (std::string const& path : list->second) {
        auto const it = repo_cache.find(path);
        if (it == repo_cache.end()) continue;
        if (!repo && it->second) repo = it->second;
        repo_cache.erase(it);
    }
    cache_roots.erase(list);
    if (repo) repo->detach();
    // Comes after the cache is cleared, so a listener that asks find_repo no longer gets this
    // repository.
    notify_repositories_changed();
    if (repo && clear_users) repo->clear_users();
    if (repo) log_helper() << "git: untracking working dir " << convert_to_native_path(repo->working_dir());
}

void git_repo_registry::unwatch_catalogue(catalogue* folder, substring path) {
    std::string const key = path.empty() ? folder->root_path().str() : path.str();
    // A path that found no repository was not bound. Going on would be wrong, because find_repo
    // might answer with the repository of an enclosing folder.
    if (no_repo_paths.erase(key)) return;
    SP<git_repo> const repo = find_repo(key);
    if (!repo) return;
    repo->remove_catalogue(folder, key);
    if (!repo->has_users()) untrack_working_dir(repo->working_dir(), false);
}

void git_repo_registry::unwatch_catalogue_alias(catalogue* folder, substring path) {
    SP<git_repo> const repo = find_repo(path);
    // find_repo also answers for plain paths inside the work tree; only a path recorded as an
    // alias is unbound here.
    if (!repo || !repo->has_alias(path)) return;
    repo->remove_catalogue(folder, path);
    if (!repo->has_users()) untrack_working_dir(repo->working_dir(), false);
}

void git_repo_registry::unwatch_sheet(SP<vcs_sheet_proxy> const& proxy) {
    SP<git_repo> const repo = find_repo(branch_path(proxy->file_path()));
    if (!repo) return;
    repo->remove_sheet(proxy.get());
    if (!repo->has_users()) untrack_working_dir(repo->working_dir(), false);
}

// Configuration

std::string const& git_repo_registry::load_git_config() {
    if (!git_config_source.empty()) return git_config_source;
    std::string binary;
    std::string const preferences = locate_merge_preferences(merge);
    std::string text;
    read_file_error error;
    if (file_exists(preferences.c_str()) && read_file(preferences.c_str(), &text, 1073741824, &error)) {
        value settings;
        int line = 0, column = 0;
        char const* message = nullptr;
        if (parse_value(text, &settings, &line, &column, &message)) settings.get_member("git_binary", &binary);
    }
    if (!merge.empty()) log_helper() << "git: located Corvane Merge installed at " << branch_path(merge).str();
    // Missing, unreadable or malformed preferences leave binary empty and give "git", as "system"
    // does. The source is thus never empty once loaded, which the test at the top relies on.
    git_config_source = binary.empty() || binary == "system" ? "git" : binary;
    log_helper() << "git: using configuration from "
                 << (git_config_source == "git" ? std::string("system git install") : git_config_source);
    return git_config_source;
}

std::string git_repo_registry::check_invariants() const {
    // Each listed path must be cached, and for a repository whose working directory is the list's
    // key; null counts as the empty key. The first break is returned as text.
    for (auto const& [root, paths] : cache_roots)
        for (std::string const& path : paths) {
            auto const it = repo_cache.find(path);
            if (it == repo_cache.end()) return "\"" + path + "\" is listed under \"" + root + "\" but not cached";
            std::string const holder = it->second ? it->second->working_dir() : std::string();
            if (holder != root) return "\"" + path + "\" is cached for \"" + holder + "\" but listed under \"" + root + "\"";
        }
    return {};
}
