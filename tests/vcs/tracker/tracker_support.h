#pragma once
// The tracker on the real GLib loop: a registry over repositories made with
// git, side-bar folders as catalogues with a recording data source, and the
// log lines the tracker writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "tests/platform/headless_platform.h"
#include "tests/support/log_lines.h"
#include "tests/zgit/status/status_harness.h"
#include "vcs/git_repo_registry.h"

namespace vcs_test {

// Every row redraw and refresh, by path.
class recording_source final : public vcs_data_source {
public:
    void refresh_tree() override { ++refreshes; }
    // Only the repository's redraws (position -1) are kept: the catalogue
    // also tells this listener of rows whose size or time its own watch saw
    // change, whenever its listing lands.
    void begin_changes() override { batch_told = false; }
    void file_changed(catalogue_file* f, int64_t position, uint64_t) override {
        if (position != -1) return;
        string_buffer path;
        f->path(&path);
        files.push_back(path.str());
        count_batch();
    }
    void dir_changed(catalogue_dir* d, int64_t position, uint64_t) override {
        if (position != -1) return;
        dirs.push_back(d->path.str());
        count_batch();
    }
    bool saw_file(std::string const& path) const { return std::count(files.begin(), files.end(), path) != 0; }
    bool saw_dir(std::string const& path) const { return std::count(dirs.begin(), dirs.end(), path) != 0; }

    int refreshes = 0;
    // Batches that carried a redraw.
    int batches = 0;
    std::vector<std::string> files, dirs;

private:
    void count_batch() {
        if (!batch_told) ++batches;
        batch_told = true;
    }
    bool batch_told = false;
};

class recording_repo_listener final : public git_repo_listener {
public:
    void repo_detached() override { ++detached; }
    void status_updated() override { ++updates; }
    void counts_changed(status_counts const& c) override { counts = c; }
    void head_changed(head_info const& h) override { head = h; }
    int detached = 0;
    int updates = 0;
    status_counts counts;
    head_info head;
};

// The tracker's log lines, kept while it lives.
struct log_lines : test_support::log_lines {
    size_t count_starting(std::string const& prefix) {
        std::lock_guard<std::mutex> held(lock);
        return size_t(std::count_if(lines.begin(), lines.end(), [&](std::string const& l) { return l.starts_with(prefix); }));
    }
};

// A repository "r" with one commit of tracked.c and the files given.
// Whether a thread of this process has the name (as the kernel keeps it).
inline bool thread_named(std::string const& name) {
    std::error_code ignored;
    for (auto const& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == name) return true;
    }
    return false;
}

// The git thread outlives its registry while it finishes a scan, which reads
// the environment the git fixture restores when it goes: tests end only
// after the thread has.
inline void wait_for_git_thread() {
    EXPECT_TRUE(run_loop_until([] { return !thread_named("git_thread"); })) << "the git thread did not end";
}

inline void make_repository(zgit_test::git_fixture const& f, std::vector<std::string> const& more = {}) {
    zgit_test::init_repo(f, "r");
    f.write("r/tracked.c", "one\n");
    for (std::string const& file : more) f.write("r/" + file, file + "\n");
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "one"});
    catalogue_watch_enabled = true;
}

// A side-bar folder: its catalogue, filled, and its data source, which
// stops listening when the folder goes out of scope: a rescan the
// catalogue still runs must not tell a source that is gone.
struct open_folder {
    open_folder() = default;
    open_folder(open_folder&&) = default;
    open_folder(open_folder const&) = delete;
    open_folder& operator=(open_folder const&) = delete;
    ~open_folder() {
        if (folder && source) folder->remove_listener(source.get());
    }

    SP<catalogue> folder;
    SP<recording_source> source;
};

inline open_folder open_catalogue(async_file_system* fs, std::string const& root) {
    open_folder f;
    f.folder = SP<catalogue>(new catalogue(fs, root, {}, {}, {}, {}, {}, true, detect_path_functions(root, false), nullptr, 1));
    f.source = SP<recording_source>(new recording_source);
    f.folder->add_listener(f.source.get());
    EXPECT_TRUE(run_loop_until([&] { return !f.folder->is_busy(); }));
    return f;
}

}  // namespace vcs_test
