#pragma once
// Shared by the resource loader and settings file tests: a temporary package
// tree, a requester queue driven on the test thread, and a listener that
// records what it hears.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/mounted_resource_loader.h"
#include "core/basic_queue_runner.h"
#include "core/clock.h"
#include "core/init_core.h"
#include "core/resource_loader.h"
#include "core/tempfile.h"
#include "core/work_queue.h"
#include "tests/core/current_thread_name.h"
#include "tests/core/run_queue_until.h"

namespace resource_test {

// A temporary folder to build package trees in.
class package_tree {
public:
    package_tree() : dir(create_tempdir()) {}
    bool ok() const { return dir != nullptr; }
    std::string root() const { return dir->path(); }
    std::string path(std::string const& relative) const { return root() + "/" + relative; }

    void write(std::string const& relative, std::string const& text) const {
        std::filesystem::path const target = path(relative);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << text;
    }
    std::string read(std::string const& relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void mkdir(std::string const& relative) const { std::filesystem::create_directories(path(relative)); }
    // Sets the modification time, so tests do not depend on the clock's
    // resolution to see a change.
    void set_mtime(std::string const& relative, long seconds) const {
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(relative).c_str(), times, 0), 0);
    }

private:
    std::unique_ptr<tempfile> dir;
};

// The requester's side of asynchronous reads: a queue run on the test thread.
class requester {
public:
    // The catalogues hash their paths.
    requester() { init_core(); }
    // Runs the queue until `done` holds; false after 20 s without it.
    bool run_until(std::function<bool()> const& done) { return ::run_until(&queue, done); }
    // Runs whatever is still queued, so that a second delivery would show.
    void drain() {
        for (int i = 0; i < 3; ++i) {
            basic_queue_runner runner(&queue);
            queue.push_delayed([&runner] { runner.shutdown(); }, 5);
            runner.run();
        }
    }
    // Mounts and runs the queue until every new mount has finished its first
    // load, then calls `done` (owned, may be null). The test's queue is not
    // the platform's main loop, so the catalogues made here are not watched:
    // tests rescan by hand.
    bool mount(mounted_resource_loader* loader, std::vector<mount_spec> const& specs,
               resources_scanned_callback* done = nullptr) {
        catalogue_watch_enabled = false;
        auto* wait = new waiting(done);
        std::shared_ptr<bool> const scanned = wait->scanned;
        loader->set_mounts(specs, wait);
        return run_until([scanned] { return *scanned; });
    }
    // Asks every mount to rescan and waits until all are idle again.
    bool rescan(mounted_resource_loader* loader) {
        loader->rescan();
        return run_until([loader] { return !loader->scanning(); });
    }
    work_queue queue;

private:
    class waiting final : public resources_scanned_callback {
    public:
        explicit waiting(resources_scanned_callback* done) : done(done), scanned(std::make_shared<bool>(false)) {}
        ~waiting() override { delete done; }
        void resources_scanned(resource_loader* loader) override {
            if (done) done->resources_scanned(loader);
            *scanned = true;
        }
        resources_scanned_callback* const done;
        std::shared_ptr<bool> const scanned;
    };
};

// Writes every call as one line: "begin", "end", "modified <path>", ...
class recording_listener final : public resource_change_listener {
public:
    explicit recording_listener(std::vector<std::string>* log) : log(log) {}
    void begin_changes() override { log->push_back("begin"); }
    void end_changes() override { log->push_back("end"); }
    void on_resource_modified(substring path) override { log->push_back("modified " + path.str()); }
    void on_resource_added(substring path) override { log->push_back("added " + path.str()); }
    void on_resource_removed(substring path) override { log->push_back("removed " + path.str()); }

private:
    std::vector<std::string>* log;
};

}  // namespace resource_test
