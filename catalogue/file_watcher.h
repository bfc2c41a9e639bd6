#pragma once
// file_watcher: follows single files for their users (a text sheet that
// reloads or prompts, an image view). Each path is resolved once and its
// directory watched through the platform's directory watch; when that
// directory reports a change, every watched file in it is stat'ed and the
// listeners of each file whose existence, size or modification time changed
// are told. Directories whose watch never reported are re-checked when a
// window gains focus, so files on file systems without change reports are
// still noticed. Main thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/main_thread_queue.h"
#include "core/safe_vector.h"

class async_file_system;
struct px_watch_t;

class file_watch_listener {
public:
    virtual ~file_watch_listener() = default;
    // A stat of the file is about to be made.
    virtual void check_started(std::string const& path) = 0;
    // The file exists and differs from the last state told (or is told for
    // the first time).
    virtual void file_changed(std::string const& path, file_info const& state) = 0;
    // The file does not exist: told once per disappearance.
    virtual void file_removed(std::string const& path) = 0;
};

class file_watcher {
public:
    // After the platform's own 100 ms, changes wait this long to coalesce.
    static constexpr int coalesce_ms = 500;

    explicit file_watcher(async_file_system* file_system);
    ~file_watcher();
    file_watcher(file_watcher const&) = delete;
    file_watcher& operator=(file_watcher const&) = delete;

    void watch(std::string const& path, file_watch_listener* listener);
    // The last listener of a path ends its watching.
    void unwatch(std::string const& path, file_watch_listener* listener);
    // Stats one watched file now.
    void check(std::string const& path);
    // Stats every watched file in directories whose watch never reported.
    void recheck_unconfirmed();

    // Directories watched now (tests check watches go with their files).
    size_t watched_dir_count() const { return dirs.size(); }

private:
    struct entry {
        std::string path;       // as watched
        std::string directory;  // of the resolved path; empty until resolved
        safe_vector<file_watch_listener*> listeners;
        file_info last;
        bool exists = false;
        bool in_flight = false;
        bool known = false;
    };
    struct watched_dir {
        std::set<entry*> entries;
        px_watch_t* watch = nullptr;
        bool confirmed = false;
    };
    class io_callback;
    class resolve_callback;
    class stat_callback;

    void request_stat(entry* e);
    void on_resolved(std::string const& path, std::string const& resolved);
    static void on_dir_changed(char const* path, int flags, void* user_data);
    void process_changed_dirs();
    void run_stat_queue();
    void on_stat(std::string const& path, bool found, file_info const& state);
    void remove_entry(entry* e);

    async_file_system* const file_system;
    std::map<std::string, watched_dir> dirs;
    // Shared, so that an entry whose last listener leaves while it is told
    // of a change lives until the telling ends.
    std::map<std::string, std::shared_ptr<entry>> entries;
    std::set<std::string> changed_dirs;
    std::set<entry*> stat_queue;
    std::set<file_watcher**> live_callbacks;
    std::map<std::string, entry*> pending_resolution;
    SP<px_timeout_work_proxy> process_timeout;
    SP<px_timeout_work_proxy> run_timeout;
};
