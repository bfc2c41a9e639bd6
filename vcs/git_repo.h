#pragma once
// git_repo: one working directory that the registry tracks. It knows which
// side-bar folders and sheets use it, watches the git folder, the common
// folder and the work tree, scans on the git thread 200 ms after the first
// relevant change (never two scans at once), keeps the status the last scan
// applied, and answers the text sheets' diff-base questions on the git
// thread.
//
// Everything here belongs to the main thread except the record, which only
// the git thread touches (scans and diff bases run there one at a time), and
// the applied status, which a scan being built reads while the main thread
// leaves it alone.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/function.h"
#include "core/ref_counted.h"
#include "core/safe_vector.h"
#include "vcs/git_repo_listener.h"
#include "vcs/lazy_work_queue.h"
#include "vcs/status_update.h"
#include "vcs/vcs_data_source.h"
#include "zgit/objects/object_data.h"
#include "zgit/scan/repository_record.h"

class async_file_system;
class git_repo;
class git_repo_registry;
class px_timeout_work_proxy;
struct px_watch_t;

// A sheet's view of its file's git status: bound to the repository that
// holds the file, it re-reads the file's flags after each update and passes
// every notification on to its sheet.
class vcs_sheet_proxy final : public ref_counted, public git_repo_listener {
public:
    // `sheet` (not owned, may be null) hears what the proxy hears.
    vcs_sheet_proxy(std::string file_path, git_repo_listener* sheet) : path(std::move(file_path)), sheet(sheet) {}

    std::string const& file_path() const { return path; }
    // The file's path in the work tree: file_path() with the link it was
    // opened through resolved.
    std::string const& status_path() const { return real_path.empty() ? path : real_path; }
    SP<git_repo> const& repo() const { return bound; }
    uint64_t status() const { return flags; }
    void set_sheet(git_repo_listener* listener) { sheet = listener; }

    void repo_detached() override;
    void status_updated() override;
    void counts_changed(status_counts const& c) override;
    void head_changed(head_info const& h) override;
    void head_commit_changed(zgit::oid const& id) override;
    void index_changed() override;

private:
    friend class git_repo;
    friend class git_repo_registry;
    std::string const path;
    std::string real_path;
    git_repo_listener* sheet;
    SP<git_repo> bound;
    uint64_t flags = 0;
};

class git_repo final : public ref_counted {
public:
    // Main thread. The watches start at once; the first scan waits for a
    // user (request_scan).
    git_repo(weak_ref<git_repo_registry> registry, SP<zgit::repository_record> record, async_file_system* file_system,
             SP<lazy_work_queue> git_queue);
    ~git_repo() override;
    git_repo(git_repo const&) = delete;
    git_repo& operator=(git_repo const&) = delete;

    void add_listener(git_repo_listener* listener) { listeners.push_back(listener); }
    void remove_listener(git_repo_listener* listener);

    std::string const& working_dir() const { return record->repo->work_tree; }
    // The git folder when the work tree came from the configuration.
    std::string const& repository_path() const;
    head_info const& head() const { return status.head; }
    zgit::oid const& head_commit_id() const { return status.snapshot.head_id; }
    status_counts const& counts() const { return status.counts; }
    repo_status const& applied_status() const { return status; }
    path_compare_function compare() const { return path_compare; }

    // Users: side-bar folders (a catalogue with its data source, bound by
    // its plain path or by aliases) and sheets.
    void add_catalogue(SP<catalogue> folder, SP<vcs_data_source> source);
    bool has_catalogue(catalogue const* folder) const;
    void add_catalogue_path(catalogue const* folder, std::string const& path, std::string const& alias);
    void remove_catalogue(catalogue const* folder, substring path);
    void add_sheet(SP<vcs_sheet_proxy> const& proxy);
    void remove_sheet(vcs_sheet_proxy* proxy);
    void clear_users();
    bool has_users() const { return !entries.empty() || !sheets.empty(); }
    size_t catalogue_count() const { return entries.size(); }
    size_t sheet_count() const { return sheets.size(); }
    // Whether `alias` is one of the paths the folders were opened through.
    bool has_alias(substring alias) const { return aliases.count(alias.str()) != 0; }
    // The data sources refresh and the listeners are told and let go.
    void detach();

    // Both halves dirty, then a scan as soon as none runs.
    void rescan();
    void request_scan();

    // The path below the working directory, without a leading "/"; "" when
    // it lies outside.
    std::string relative_path(substring path) const;
    uint64_t file_status(substring path) const;
    uint64_t folder_status(substring path) const;
    bool is_ignored(substring path) const;

    // The text sheets' diff bases, looked up on the git thread. The first
    // two call back on the main thread with the id, all zero when none;
    // read_blob calls back on the git thread with the lookup's result.
    void index_blob_id(std::string relative, function<void(zgit::oid const&) &&>&& callback);
    void tree_blob_id(std::string relative, zgit::oid const& commit, function<void(zgit::oid const&) &&>&& callback);
    void read_blob(zgit::oid const& id, function<void(zgit::object_result&&) &&>&& callback);

    bool is_submodule = false;
    // Checked again since a window last gained the focus; the registry
    // sets and clears it.
    bool checked_since_focus = false;

    // For tests and benchmarks: scans started, whether one runs or waits,
    // and the longest main-thread slice of applying an update so far.
    uint64_t scans_started() const { return scans; }
    uint32_t last_scan_options() const { return last_options; }
    bool scan_in_flight() const { return in_flight; }
    bool scan_timer_pending() const { return scan_timer != nullptr; }
    int64_t longest_apply_slice_us() const { return longest_slice_us; }
    // Entries sorted by root, sheets by pointer, aliases consistent with
    // the entries' maps. Empty when they hold, else what broke.
    std::string check_invariants() const;

private:
    struct catalogue_entry {
        SP<catalogue> folder;
        SP<vcs_data_source> source;
        std::string plain_path;                     // "" when bound only through aliases
        std::map<std::string, std::string> aliases;  // real path to alias
    };
    struct repo_watch {
        git_repo* owner = nullptr;
        watch_root root = git_dir_root;
        px_watch_t* watch = nullptr;
    };
    struct apply_walk;

    static void on_watch_event(char const* path, int flags, void* user_data);
    static void on_parent_event(char const* path, int flags, void* user_data);
    void watch_event(repo_watch const& w, substring path, int flags);
    void schedule_scan();
    void start_scan();
    void finish_scan();
    void update_parent_watch();
    void make_watch(repo_watch* w, std::string const& path, watch_root root);
    // Main thread: swaps the update's status with the applied one and walks
    // the changed rows in slices of at most 2 ms; `done` runs after the last
    // slice, and the update lives until then.
    void apply_status_update(status_update& update, function<void() &&>&& done);
    void continue_apply(std::shared_ptr<apply_walk> walk);
    void notify_data_sources_refresh();
    std::vector<catalogue_entry>::iterator find_entry(catalogue const* folder);
    // False when the path lies outside the work tree and every alias.
    bool relative_of(substring path, std::string* out) const;

    weak_ref<git_repo_registry> const registry;
    SP<zgit::repository_record> const record;
    async_file_system* file_system;
    SP<lazy_work_queue> const git_queue;
    bool comparisons_final = false;
    path_compare_function path_compare = ci_compare_path;
    std::vector<catalogue_entry> entries;         // by catalogue root, path_compare
    std::map<std::string, std::string> aliases;   // alias to real path
    std::vector<SP<vcs_sheet_proxy>> sheets;      // by pointer
    repo_watch watches[watch_root_count];
    px_watch_t* parent_watch = nullptr;
    bool git_dir_dirty = true;
    bool work_tree_dirty = true;
    SP<px_timeout_work_proxy> scan_timer;
    bool in_flight = false;
    bool failure_logged = false;  // one line per run of failed scans
    safe_vector<git_repo_listener*> listeners;
    repo_status status;
    uint64_t scans = 0;
    uint32_t last_options = 0;
    int64_t longest_slice_us = 0;
};
