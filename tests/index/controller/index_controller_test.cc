// The index controller over real folder catalogues, a crawl storage in
// memory and the built program as its workers: the first job collates the
// whole project, a saved file is sent alone in an incremental job after the
// delay, too many removals turn the next job into a full rebuild, the
// sanity limit keeps a job from indexing anything, and switching
// "index_files" off cancels the job and empties the indexes.

#include "index/controller/index_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/clock.h"
#include "core/default_file_system.h"
#include "core/indexing_log_switch.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "index/controller/index_catalogue_folders.h"
#include "index/index_records.h"
#include "tests/index/memory_crawl_storage.h"
#include "tests/index/worker_packages.h"
#include "tests/support/log_lines.h"
#include "tests/support/temporary_folder.h"

namespace {

using index_test::write_bytes;

std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";

// A memory storage that counts the records stored under each key.
class counting_storage final : public crawl_storage {
public:
    substring path() const override { return "memory"; }
    bool is_available() override { return true; }
    bool get(substring key, string_buffer* value) override {
        std::lock_guard<std::mutex> hold(lock);
        return inner.get(key, value);
    }
    bool put(substring key, substring value) override {
        std::lock_guard<std::mutex> hold(lock);
        // Word tables are counted here too; take_records leaves them out. The key is copied into a
        // string because the map keeps it after the call.
        ++puts[key.str()];
        return inner.put(key, value);
    }
    void remove(substring key) override {
        std::lock_guard<std::mutex> hold(lock);
        inner.remove(key);
    }
    // The record keys (not the word tables) stored since the last call.
    std::vector<std::string> take_records() {
        // Clears the counts as it reads them, so a test calls it once after the first job and then
        // sees only what the next job stored. The map gives the keys sorted, and a key stored
        // several times comes out once.
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> out;
        for (auto const& [key, count] : puts) {
            if (key.find(":findex") == std::string::npos) out.push_back(key);
        }
        puts.clear();
        return out;
    }

private:
    std::mutex lock;
    index_test::memory_crawl_storage inner;
    std::map<std::string, int> puts;
};

// Runs the main queue until `done` holds; false after two minutes.
bool run_main_until(std::function<bool()> const& done) {
    int64_t const give_up = time_now_milliseconds() + 120000;
    // The condition is tested before the queue runs at all, then again after each short run, on
    // the thread that runs the queue. A condition that already holds therefore leaves pending
    // items untouched.
    while (!done()) {
        if (time_now_milliseconds() > give_up) return false;
        basic_queue_runner runner(&px_main_work_queue());
        // Ends the run after a short delay, so that run() returns even when nothing else is
        // posted. The runner is captured by reference and lives until run() has returned.
        px_run_on_main_thread([&runner] { runner.shutdown(); }, 5);
        runner.run();
    }
    return true;
}

struct controller_rig {
    explicit controller_rig(value_map settings_values = {}) {
        init_core();
        // With watching off, a changed file is noticed only when a test calls rescan on its
        // folder, which keeps the number of jobs predictable.
        catalogue_watch_enabled = false;
        crawler::worker_count(2);
        index_test::write_worker_packages(temp.path() + "/builtin");
        preferences = SP<settings>(new settings(std::move(settings_values)));
        storage = SP<counting_storage>(new counting_storage);
        index_controller_parts parts;
        parts.preferences = preferences;
        parts.storage = storage;
        parts.messages = [this](std::string const& line) {
            // A line may arrive from another thread than the one reading the list, so both sides
            // take lines_lock.
            std::lock_guard<std::mutex> hold(lines_lock);
            lines.push_back(line);
        };
        parts.task_added = [this](crawler*) { ++jobs_started; };
        // Decides which files count for the index: the .tern files of the project do, notes.txt
        // does not.
        parts.known_extension = [](substring name) { return name.ends_with(".tern"); };
        // A record is current only under the stamp the workers made it with.
        parts.syntax_stamp = [this] { return workers_stamp; };
        parts.worker_command = {program, {temp.path() + "/data", temp.path() + "/local", temp.path() + "/builtin"}};
        controller = SP<index_controller>(new index_controller(std::move(parts)));
    }
    ~controller_rig() {
        // The folders hold a plain pointer to the controller and go first, so no scan can report
        // to it while it shuts down. The callbacks given to the controller capture this rig, which
        // is why the destructor also waits for the current job to go.
        folders.reset();
        controller->stop_crawler(true);
        // Lets the builder and the posted items that hold the controller end.
        run_main_until([this] { return controller->current_crawler() == nullptr; });
    }

    std::string file(std::string const& relative) const { return temp.path() + "/proj/" + relative; }

    void open_project() {
        // Kept out of the constructor so that a test can write its files, or set the log switch,
        // before the first scan starts a job.
        folders = std::make_unique<index_catalogue_folders>(
            &file_system, std::vector<index_catalogue_folders::folder>{{temp.path() + "/proj", {}, {}, {}, {}}}, controller.get());
    }

    // Waits until the controller has no job and the builder has reported.
    bool settle(size_t reports) {
        // Both halves are needed: the builder may report after the crawler has gone. Reports are
        // counted over the whole life of the rig, so settle(2) waits for the second build and not
        // for two more.
        return run_main_until([&] { return !controller->current_crawler() && report_count() >= reports; });
    }
    size_t report_count() {
        std::lock_guard<std::mutex> hold(lines_lock);
        size_t n = 0;
        // Each build sends one line with its size, and only that line holds this text; the
        // collated or updated line does not count as a second report.
        for (std::string const& line : lines) n += line.find("\" is using ") != std::string::npos;
        return n;
    }
    std::vector<std::string> lines_containing(std::string const& text) {
        std::lock_guard<std::mutex> hold(lines_lock);
        std::vector<std::string> found;
        for (std::string const& line : lines)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
    size_t definitions(char const* name) {
        SP<symbol_index> index = controller->symbol_index();
        // There is no symbol index while indexing is switched off, and this then counts as no
        // definitions.
        if (!index) return 0;
        std::vector<symbol_location> found;
        index->find_by_name({"proj"}, substring(name), 0, 0, {}, {}, &found);
        return found.size();
    }

    test_support::temporary_folder temp;
    // Used by folders through a pointer, so it is declared before them and destroyed after them.
    default_file_system file_system{&px_main_work_queue(), 1};
    SP<settings> preferences;
    SP<counting_storage> storage;
    SP<index_controller> controller;
    std::unique_ptr<index_catalogue_folders> folders;
    std::mutex lines_lock;
    std::vector<std::string> lines;
    int jobs_started = 0;
    // Stays 0 until a test copies the stamp out of a stored record; until then the records the
    // workers made do not pass as current.
    uint64_t workers_stamp = 0;
};

void write_project(controller_rig& rig) {
    write_bytes(rig.file("src/a.tern"), "module a\nfn alpha(\n");
    // The call makes a reference to alpha and not a second definition, so definitions("alpha")
    // stays 1 with both files indexed.
    write_bytes(rig.file("src/b.tern"), "module b\nfn beta(\ncall alpha(x)\n");
    write_bytes(rig.file("lib/c.tern"), "module c\nfn gamma(\n");
    write_bytes(rig.file("notes.txt"), "fn plain(\n");
}

TEST(index_controller_threads, the_first_job_collates_every_indexed_file) {
    controller_rig rig;
    write_project(rig);
    rig.open_project();
    ASSERT_TRUE(rig.settle(1));
    std::vector<std::string> stored = rig.storage->take_records();
    // In the order of the keys, which is how take_records returns them: lib before src.
    std::vector<std::string> const expected{rig.file("lib/c.tern"), rig.file("src/a.tern"), rig.file("src/b.tern")};
    EXPECT_EQ(stored, expected) << "notes.txt has no indexed syntax";
    EXPECT_EQ(rig.definitions("alpha"), 1u);
    EXPECT_EQ(rig.definitions("gamma"), 1u);
    EXPECT_EQ(rig.definitions("plain"), 0u);
    EXPECT_EQ(rig.lines_containing("index \"proj\" collated in ").size(), 1u);
    EXPECT_EQ(rig.lines_containing(" from 3 files").size(), 1u);
    ASSERT_NE(rig.controller->word_index(), nullptr);
}

TEST(index_controller_threads, the_indexing_log_switch_sends_the_builder_s_report_to_the_log_as_well) {
    for (bool on : {false, true}) {
        controller_rig rig;
        write_project(rig);
        test_support::log_lines logged;
        // Set before the project is opened, because opening it starts the job whose lines are
        // checked. The switch is global, so it is turned off again before the checks and the next
        // round.
        set_log_indexing(on);
        rig.open_project();
        ASSERT_TRUE(rig.settle(1));
        set_log_indexing(false);
        EXPECT_EQ(rig.lines_containing("index \"proj\" collated in ").size(), 1u) << "the window's messages either way";
        EXPECT_EQ(logged.containing("index \"proj\" collated in ").size(), on ? 1u : 0u) << on;
        EXPECT_EQ(logged.containing("index \"proj\" is using ").size(), on ? 1u : 0u) << on;
    }
}

TEST(index_controller_threads, a_saved_file_is_sent_alone_in_an_incremental_job_after_the_delay) {
    controller_rig rig;
    write_project(rig);
    rig.open_project();
    ASSERT_TRUE(rig.settle(1));
    // Throws away the three records of the first job, so the check further down sees the second
    // job's records alone.
    rig.storage->take_records();
    int const jobs_before = rig.jobs_started;
    // The stamp of the packages the workers load, as the editor's own
    // packages give it in a real window.
    file_record_header header;
    ASSERT_TRUE(read_file_record_header(*rig.storage, substring(rig.file("src/b.tern")), &header));
    // Without this the stamp would stay 0, b.tern's record would count as out of date and the job
    // would store it again beside a.tern's.
    rig.workers_stamp = header.stamp;

    write_bytes(rig.file("src/a.tern"), "module a\nfn alpha(\nfn alpha_two(\n");
    // Only src is scanned again. It holds a.tern and b.tern, so both are sent to the next job
    // while lib/c.tern is not.
    rig.folders->rescan(substring(rig.file("src")));
    ASSERT_TRUE(run_main_until([&] { return rig.controller->current_crawler() != nullptr; }));
    auto const scheduled = std::chrono::steady_clock::now();
    EXPECT_FALSE(rig.controller->current_crawler()->started()) << "the job waits for the delay";
    EXPECT_FALSE(rig.controller->next_is_full_rebuild());
    ASSERT_TRUE(run_main_until([&] { return rig.jobs_started > jobs_before; }));
    // The clock is read only after the waiting loop has noticed the job, a little later than the
    // job was scheduled, so the bound is 10 ms short of a full second.
    EXPECT_GE(std::chrono::steady_clock::now() - scheduled, std::chrono::milliseconds(990));
    ASSERT_TRUE(rig.settle(2));
    // Both files of src were sent, but b.tern matched its stored record, so a single new record is
    // written. The report further down still counts two, since it counts files sent.
    EXPECT_EQ(rig.storage->take_records(), std::vector<std::string>{rig.file("src/a.tern")});
    EXPECT_EQ(rig.definitions("alpha_two"), 1u);
    EXPECT_EQ(rig.definitions("beta"), 1u) << "the directory's other file keeps its symbols";
    EXPECT_EQ(rig.lines_containing(" updated in ").size(), 1u);
    EXPECT_EQ(rig.lines_containing(" with 2 new and 0 removed files").size(), 1u)
        << "the changed directory's files go to the crawler, which finds one current";
}

TEST(index_controller_threads, a_removed_file_leaves_the_index_in_an_incremental_job) {
    controller_rig rig;
    write_project(rig);
    rig.open_project();
    ASSERT_TRUE(rig.settle(1));
    ASSERT_EQ(rig.definitions("gamma"), 1u);
    ASSERT_EQ(std::remove(rig.file("lib/c.tern").c_str()), 0);
    rig.folders->rescan(substring(rig.file("lib")));
    // The second report belongs to the job the removal caused. Nothing is sent to it and one id is
    // dropped, hence 0 new and 1 removed.
    ASSERT_TRUE(rig.settle(2));
    EXPECT_EQ(rig.definitions("gamma"), 0u);
    EXPECT_EQ(rig.definitions("alpha"), 1u);
    EXPECT_EQ(rig.lines_containing(" with 0 new and 1 removed files").size(), 1u);
}

TEST(index_controller_threads, a_change_while_a_job_runs_marks_a_restart_that_rebuilds_everything) {
    controller_rig rig;
    write_project(rig);
    rig.open_project();
    // Stops waiting as soon as the job has been announced, while its end is still to come; settle
    // would wait too long for this case.
    ASSERT_TRUE(run_main_until([&] { return rig.jobs_started == 1; }));
    // The job's end is an item of the main queue, which has not run since:
    // the job is still the current one.
    ASSERT_NE(rig.controller->current_crawler(), nullptr);
    catalogue_dir const* root = rig.folders->folder_root(0);
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(root->files.empty());
    // The one file directly in the project's root is notes.txt, so even a change to a file without
    // an indexed syntax marks the restart.
    rig.controller->file_changed(0, root->files.front());
    EXPECT_TRUE(rig.controller->is_restart_pending());
    // The first report comes from the job that was interrupted by the change and the second from
    // the restart, which is why two collated lines are expected.
    ASSERT_TRUE(rig.settle(2));
    EXPECT_EQ(rig.lines_containing(" collated in ").size(), 2u) << "the restart rebuilds everything";
    EXPECT_EQ(rig.lines_containing(" updated in ").size(), 0u);
}

// Synthetic removals: the ids of files that were never on disk.
TEST(index_controller_threads, more_removals_than_the_bound_make_the_next_job_a_full_rebuild) {
    controller_rig rig;
    write_project(rig);
    rig.open_project();
    ASSERT_TRUE(rig.settle(1));
    SP<file_id_table> ids = rig.controller->file_ids();
    catalogue_dir dir;
    // Sized once and never grown, because the id table and the controller are given pointers to
    // the elements. It holds 131073 files, one more than the bound.
    std::vector<catalogue_file> removed(index_controller::most_removed_ids + 1);
    for (catalogue_file& f : removed) {
        f = {substring("x.tern"), &dir, 0, 0, 0};
        ids->add(&f, 0);
    }
    rig.controller->stop_crawler(false);
    // The main queue does not run during this loop, so no job can start and use up the listed ids
    // halfway.
    for (size_t i = 0; i < index_controller::most_removed_ids; ++i) rig.controller->file_removed(&removed[i]);
    EXPECT_FALSE(rig.controller->next_is_full_rebuild()) << "131072 ids are still listed";
    rig.controller->stop_crawler(false);
    // The 131073rd id goes past the bound. The rebuild that follows works from the real catalogue,
    // so alpha is still found although none of the removed files ever existed.
    rig.controller->file_removed(&removed.back());
    EXPECT_TRUE(rig.controller->next_is_full_rebuild());
    ASSERT_TRUE(rig.settle(2));
    EXPECT_EQ(rig.lines_containing(" collated in ").size(), 2u);
    EXPECT_EQ(rig.definitions("alpha"), 1u);
}

TEST(index_controller_threads, a_project_at_the_sanity_limit_indexes_nothing) {
    struct case_ {
        int64_t limit;
        size_t definitions;
    };
    // The project has three indexed files. A limit of 3 already stops the job and a limit of 4
    // lets it through, so the limit itself counts as too many.
    for (case_ const c : {case_{3, 0}, case_{4, 1}}) {
        value_map values;
        values["index_files_sanity_limit"] = value::make_int(c.limit);
        controller_rig rig(std::move(values));
        write_project(rig);
        rig.open_project();
        // A job that bails out still ends in a report from the builder, so the same wait serves
        // both cases.
        ASSERT_TRUE(rig.settle(1));
        std::string const message =
            "number of files to index (3) exceeds index_files_sanity_limit (" + std::to_string(c.limit) + "), bailing out";
        EXPECT_EQ(rig.lines_containing(message).size(), c.definitions == 0 ? 1u : 0u) << c.limit;
        EXPECT_EQ(rig.definitions("alpha"), c.definitions) << c.limit;
    }
}

TEST(index_controller_threads, switching_index_files_off_cancels_the_job_and_empties_the_indexes) {
    controller_rig rig;
    write_project(rig);
    rig.open_project();
    ASSERT_TRUE(rig.settle(1));
    ASSERT_NE(rig.controller->symbol_index(), nullptr);
    write_bytes(rig.file("src/a.tern"), "module a\nfn alpha(\nfn again(\n");
    rig.folders->rescan(substring(rig.file("src")));
    // Waits until the change has scheduled a job, so that switching off has something to cancel.
    ASSERT_TRUE(run_main_until([&] { return rig.controller->current_crawler() != nullptr; }));

    rig.preferences->set("index_files", value::make_bool(false));
    rig.preferences->notify_changed();
    // Checked without running the queue: the job and both indexes are gone by the time
    // notify_changed returns.
    EXPECT_EQ(rig.controller->current_crawler(), nullptr);
    EXPECT_EQ(rig.controller->symbol_index(), nullptr);
    EXPECT_EQ(rig.controller->word_index(), nullptr);
    // Nothing starts again while indexing is off.
    write_bytes(rig.file("src/b.tern"), "module b\nfn beta_two(\n");
    rig.folders->rescan(substring(rig.file("src")));
    // No report will come while indexing is off, so settle cannot be used here; the end of the
    // scan shows that the change has been noticed.
    ASSERT_TRUE(run_main_until([&] { return !rig.folders->scanning(); }));
    EXPECT_EQ(rig.controller->current_crawler(), nullptr);

    rig.preferences->set("index_files", value::make_bool(true));
    rig.preferences->notify_changed();
    EXPECT_TRUE(rig.controller->next_is_full_rebuild());
    // The cancelled job sent no report, so the second one is the rebuild's. It finds beta_two,
    // which was written while indexing was off.
    ASSERT_TRUE(rig.settle(2));
    EXPECT_EQ(rig.definitions("beta_two"), 1u);
}

TEST(index_controller_threads, an_unchanged_pattern_list_does_nothing_and_a_new_one_rebuilds) {
    controller_rig rig;
    write_project(rig);
    rig.open_project();
    ASSERT_TRUE(rig.settle(1));
    // An empty list is equal to what is already in force, so no job is scheduled even though the
    // setting was written.
    rig.preferences->set("index_exclude_patterns", value(value_array{}));
    rig.preferences->notify_changed();
    EXPECT_EQ(rig.controller->current_crawler(), nullptr);

    value_array patterns;
    patterns.push_back(value(std::string("c.tern")));
    rig.preferences->set("index_exclude_patterns", value(std::move(patterns)));
    rig.preferences->notify_changed();
    // The job exists as soon as notify_changed returns. With c.tern excluded, two of the three
    // indexed files remain and gamma goes away.
    ASSERT_NE(rig.controller->current_crawler(), nullptr);
    ASSERT_TRUE(rig.settle(2));
    EXPECT_EQ(rig.definitions("gamma"), 0u);
    EXPECT_EQ(rig.lines_containing(" from 2 files").size(), 1u);
}

}  // namespace
