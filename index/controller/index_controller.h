#pragma once
// index_controller: decides which of one window's project files are indexed
// and when. It keeps the window's file id table, symbol index and word
// index, hears the folders' file changes, and for every batch of work makes
// a crawler whose job starts 1000 ms later, so that a burst of saves makes
// one job. After a job an "index_builder" thread loads the stored records
// into the indexes and reports their size.
//
// The first job after the folders load, a settings or package change, or
// too many changes rebuilds everything; later jobs send only the changed
// directories' files and the removed ids.
//
// Main thread only; the posted start and the builder thread keep the
// controller alive by count while they are pending.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/function.h"
#include "core/include_exclude_filter.h"
#include "core/path_functions.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"
#include "index/crawler.h"
#include "index/file_ids/file_id_table.h"
#include "index/symbols/symbol_index.h"
#include "index/words/word_index.h"

struct catalogue_dir;
struct catalogue_file;

// The window's folders as the controller reads them: each folder's path,
// its scanned tree (null until scanned) and its own index patterns.
class index_folders {
public:
    virtual int folder_count() const = 0;
    virtual substring folder_path(int folder) const = 0;
    virtual catalogue_dir const* folder_root(int folder) const = 0;
    virtual path_functions folder_names(int folder) const = 0;
    virtual include_exclude_filter folder_filter(int folder) const = 0;

protected:
    ~index_folders() = default;
};

// What the window lends the controller.
struct index_controller_parts {
    SP<settings> preferences;
    SP<crawl_storage> storage;
    // The window's message log: the crawler's lines, the builder's report.
    std::function<void(std::string const&)> messages;
    // The window's task list: the running crawler shown and taken away.
    function<void(crawler*)> task_added;
    function<void(crawler*)> task_removed;
    // The stamp of the installed syntaxes (0 when none is given).
    std::function<uint64_t()> syntax_stamp;
    // Whether a file name selects a syntax worth indexing (plain text,
    // JSON and YAML are not); all are without it.
    std::function<bool(substring)> known_extension;
    // The indexing workers' program and folders; the editor's when empty.
    crawl_worker_command worker_command;
    int start_delay_ms = 1000;
};

class index_controller : public ref_counted {
public:
    static constexpr uint32_t most_removed_ids = 131072;
    static constexpr size_t most_changed_dirs = 1023;
    static constexpr int64_t default_sanity_limit = 524288;

    explicit index_controller(index_controller_parts parts);
    ~index_controller() override;

    // The window's folders, or none when they go. Main thread.
    void set_folders(index_folders* folders);
    // With `wait`, until the workers end (within the crawler's bound).
    void stop_crawler(bool wait);
    // Cancels the job and starts a full rebuild when there are folders.
    void restart();

    SP<::symbol_index> symbol_index() const { return symbols; }
    SP<::word_index> word_index() const { return words; }
    SP<file_id_table> file_ids() const { return ids; }

    // The folders' events.
    void folders_loaded();
    void file_added(int folder, catalogue_file const* file);
    void file_changed(int folder, catalogue_file const* file);
    void file_removed(catalogue_file const* file);
    void directory_removed(int folder, catalogue_dir const* dir);
    // The git status changed: files git ignores may be others now.
    void git_status_changed();

    // What the next job does and whether one is waiting to follow.
    bool next_is_full_rebuild() const { return full_rebuild; }
    bool is_restart_pending() const { return restart_pending; }
    crawler* current_crawler() const { return job.get(); }

private:
    struct file_options {
        include_exclude_filter filter;
        bool skip_unknown_extensions = true;
        bool operator==(file_options const&) const = default;
    };

    void read_settings();
    void on_settings_changed();
    void start_if_possible();
    void start_indexing(SP<crawler> const& scheduled);
    void collect_files(std::vector<std::pair<catalogue_file const*, int>>* out);
    void collect_dir(catalogue_dir const* dir, int folder, bool recursive,
                     std::vector<std::pair<catalogue_file const*, int>>* out) const;
    bool indexable(catalogue_file const* file, int folder) const;
    void on_crawl_done(SP<crawler> const& done_job, bool full, uint64_t stamp, std::vector<uint32_t> removed);
    void finish_crawl(crawler* finished);
    void rebuild_file_ids();
    std::string index_name() const;
    void log(std::string const& line);

    index_controller_parts parts;
    SP<crawler> job;
    bool restart_pending = false;
    SP<file_id_table> ids;
    SP<::symbol_index> symbols;
    SP<::word_index> words;
    index_folders* folders = nullptr;
    bool index_files = true;
    bool exclude_gitignored = true;
    file_options options;
    bool full_rebuild = true;
    std::unordered_map<catalogue_dir const*, int> changed_dirs;
    std::unordered_set<catalogue_file const*> pending;
    std::vector<uint32_t> removed_ids;
};
