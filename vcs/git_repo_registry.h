#pragma once
// git_repo_registry: which repositories the editor tracks, and for any path
// the tracked repository that holds it. One registry serves every window.
// Side-bar folders and sheets outside them ask it to watch a path; the git
// thread finds and opens the repository there (reading files only: nothing
// is ever run), and the main thread binds the folder or sheet to one
// git_repo per working directory. Every member belongs to the main thread
// except the configuration source, which only the git thread touches.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/function.h"
#include "core/ref_counted.h"
#include "core/safe_vector.h"
#include "vcs/git_repo.h"
#include "vcs/lazy_work_queue.h"

class async_file_system;

// The edit window, the status bar and the project index.
class vcs_change_listener {
public:
    virtual ~vcs_change_listener() = default;
    virtual void repositories_changed() = 0;
    virtual void status_changed() {}
};

class git_repo_registry final : public ref_counted {
public:
    // The git thread starts with the first request. `file_system` serves
    // the repositories' watches; it may be null (nothing is watched).
    explicit git_repo_registry(async_file_system* file_system, bool show_git_status = true,
                               bool allow_git_home_dir = false);
    ~git_repo_registry() override;
    git_repo_registry(git_repo_registry const&) = delete;
    git_repo_registry& operator=(git_repo_registry const&) = delete;

    // The "corvane_merge_path" setting; when empty the locator finds the
    // client.
    void set_merge_path(std::string const& setting);
    std::string const& merge_path() const { return merge; }

    void add_listener(vcs_change_listener* listener) { listeners.push_back(listener); }
    void remove_listener(vcs_change_listener* listener);

    void watch_catalogue(SP<catalogue> folder, SP<vcs_data_source> source, std::string path, bool discover, bool resolve);
    // The callback gets (alias, real path) when the sheet's folder was
    // reached through a link, else two empty strings.
    void watch_sheet(SP<vcs_sheet_proxy> proxy, function<void(std::string const&, std::string const&) &&>&& callback);
    // An empty path stands for the catalogue's root.
    void unwatch_catalogue(catalogue* folder, substring path);
    void unwatch_catalogue_alias(catalogue* folder, substring path);
    void unwatch_sheet(SP<vcs_sheet_proxy> const& proxy);

    SP<git_repo> find_repo(substring path);
    void rescan_all();
    // A window gaining the focus has every repository not checked since
    // the last focus loss scanned again: changes made in other programs
    // may have gone unreported (file systems without change reports, a
    // watch queue that overflowed). Losing it clears the marks.
    void on_window_focus_gained();
    void on_window_focus_lost();
    void untrack_working_dir(std::string const& working_dir, bool clear_users);
    // Posts one status_changed to every listener.
    void notify_status_changed();

    // Git thread: the configuration source of every repository.
    std::string const& load_git_config();

    // For tests: tracking requests still queued or running, and the paths
    // whose request found no repository.
    int pending_requests() const { return requests_in_flight; }
    std::set<std::string> const& paths_without_repository() const { return no_repo_paths; }
    bool git_thread_started() const { return git_queue && git_queue->thread_started(); }
    // The cache's lists and its map agree. Empty when they hold.
    std::string check_invariants() const;

private:
    struct tracking_request;

    SP<lazy_work_queue> const& queue();
    void queue_request(std::unique_ptr<tracking_request> request);
    void finish_request(tracking_request& request);
    void track_working_dir(tracking_request& request);
    void track_sheet_working_dir(tracking_request& request);
    SP<git_repo> get_or_create_repo(std::string const& path, std::string const& working_dir,
                                    SP<zgit::repository_record> record);
    void prune_cache(git_repo* old, std::string const& working_dir);
    void cache_path(std::string const& path, SP<git_repo> const& repo);
    bool refuse_home(std::string const& working_dir, path_compare_function compare);
    void notify_repositories_changed();
    std::vector<SP<git_repo>> tracked_repos() const;

    SP<lazy_work_queue> git_queue;
    async_file_system* const file_system;
    safe_vector<vcs_change_listener*> listeners;
    std::unordered_map<std::string, SP<git_repo>> repo_cache;
    std::map<std::string, std::vector<std::string>> cache_roots;
    std::set<std::string> no_repo_paths;
    bool const show_git_status;
    bool const allow_git_home_dir;
    std::string merge;
    std::string git_config_source;  // git thread only
    int requests_in_flight = 0;
    bool window_focused = false;
};
