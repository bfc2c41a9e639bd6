// Crawl jobs with real workers (the built program) over a fixture tree and
// a private database: every file gets a record, a second job finds them all
// current, new syntax packages re-index everything, a stopped worker is
// replaced and its file gets the empty record, and two jobs at once never
// run more workers than the process's count.

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/file_info.h"
#include "core/indexing_log_switch.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "index/crawler.h"
#include "index/index_records.h"
#include "index/leveldb_crawl_storage.h"
#include "index/syntax_hash.h"
#include "tests/index/worker_packages.h"
#include "tests/support/log_lines.h"
#include "tests/support/temporary_folder.h"

namespace {

using index_test::write_bytes;

std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";
// Small enough that the jobs over larger trees want more workers than this, so the limit really
// takes effect.
constexpr int workers = 2;

struct crawl_rig {
    crawl_rig() {
        // The ThreadSanitizer build compiles only this file of the folder,
        // without the environment that starts the core.
        init_core();
        // This count belongs to the whole process and not to one crawler, which is what the test
        // with two jobs relies on.
        crawler::worker_count(workers);
        index_test::write_worker_packages(temp.path() + "/builtin");
        storage = SP<crawl_storage>(new leveldb_crawl_storage(temp.path() + "/Index"));
    }

    // A tree of `count` Tern files and two the index leaves unindexed.
    std::vector<std::string> make_tree(std::string const& name, int count) {
        // The Tern files come first, so paths[0] is always one with symbols. The two others
        // follow, which makes count + 2 paths: 9 gives 11 files to crawl.
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(temp.path() + "/" + name + "/src/f" + std::to_string(i) + ".tern");
            write_bytes(paths.back(), "module m" + std::to_string(i) + "\nfn area(\ncall area(x)\n");
        }
        paths.push_back(temp.path() + "/" + name + "/data.json");
        write_bytes(paths.back(), "{\"a\": 1}");
        paths.push_back(temp.path() + "/" + name + "/notes.txt");
        write_bytes(paths.back(), "plain words");
        return paths;
    }

    SP<crawler> make_crawler() {
        SP<crawler> c(new crawler(storage, [this](std::string const& line) {
            // The crawler may send its lines from another thread, so the list is locked here and
            // where it is read.
            std::lock_guard<std::mutex> hold(lines_lock);
            lines.push_back(line);
        }));
        c->worker_command = {program, {temp.path() + "/data", temp.path() + "/local", temp.path() + "/builtin"}};
        return c;
    }

    // Starts a job over the paths as the catalogue would list them, and
    // runs the main queue until it is done.
    void crawl(SP<crawler> const& c, std::vector<std::string> const& paths, uint64_t stamp) {
        std::vector<crawl_file> files;
        memory_arena arena;
        for (std::string const& path : paths) {
            file_info info;
            EXPECT_TRUE(stat_file(path.c_str(), &info)) << path;
            // The path text is copied into the arena, and the arena is handed to the job along
            // with the files, so the paths live as long as the job needs them. Size and write time
            // are what the job compares with a stored record.
            files.push_back({dupstr(substring(path), &arena), 0, static_cast<uint64_t>(info.size),
                             static_cast<uint64_t>(info.write_time)});
        }
        basic_queue_runner runner(&px_main_work_queue());
        // Set before start, because start itself may call it when there is nothing to do.
        c->done = [&runner] { runner.shutdown(); };
        // A job that never ends would otherwise keep run() from returning; after two minutes the
        // test goes on and fails in its own checks.
        SP<px_timeout_work_proxy> give_up = px_set_timeout([&runner] { runner.shutdown(); }, 120000);
        c->start(std::move(files), std::move(arena), stamp);
        runner.run();
        // The timer holds a reference to the runner, a local of this function, so it has to be
        // cancelled before the function returns.
        px_cancel_timeout(give_up);
    }

    std::vector<std::string> lines_containing(std::string const& text) {
        std::lock_guard<std::mutex> hold(lines_lock);
        std::vector<std::string> found;
        for (std::string const& line : lines)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    test_support::temporary_folder temp;
    SP<crawl_storage> storage;
    std::mutex lines_lock;
    std::vector<std::string> lines;
};

// The workers this process runs now, by their channel names on their
// command lines.
int running_workers() {
    // Channel names begin with the id of the process that made them, so workers of another test
    // process running at the same time are not counted.
    std::string const mine = std::to_string(getpid()) + "crawl";
    int count = 0;
    DIR* proc = opendir("/proc");
    // Without a /proc folder the loop does not run and the result is 0.
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        // A process may end while it is read: that read fails, and counts none.
        int const fd = open((std::string("/proc/") + entry->d_name + "/cmdline").c_str(), O_RDONLY);
        if (fd < 0) continue;
        std::string cmdline;
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) cmdline.append(buffer, static_cast<size_t>(n));
        close(fd);
        // Arguments in cmdline are separated by zero bytes. Matching the switch, the zero byte and
        // the id together means that process 12 does not take the workers of 312 for its own. A
        // shell script started in the program's place has the same arguments and is counted too.
        if (cmdline.find(std::string("--crawl") + '\0' + mine) != std::string::npos) ++count;
    }
    if (proc) closedir(proc);
    return count;
}

TEST(crawler_threads, a_crawl_stores_every_file_and_a_second_finds_them_current) {
    crawl_rig rig;
    std::vector<std::string> const paths = rig.make_tree("tree", 9);
    // The value is 0x1234507. No record exists yet, so it has nothing to match, and the records
    // get the stamp of the workers in its place.
    uint64_t const stamp = 0x1234500 | 7;
    rig.crawl(rig.make_crawler(), paths, stamp);
    ASSERT_EQ(rig.lines_containing("spawning ").size(), 1u);
    // 11 files to index: 11 / 4 + 1 = 3 wanted, held to the count of 2.
    EXPECT_NE(rig.lines_containing("spawning 2 workers to process 11 files").size(), 0u);
    for (std::string const& path : paths) {
        file_record_header header;
        ASSERT_TRUE(read_file_record_header(*rig.storage, path, &header)) << path;
        EXPECT_EQ(header.stamp & 0xff, 7u) << "the worker's own stamp";
        string_buffer table;
        // The word table is stored under a key of its own, and the files without symbols must have
        // one as well.
        EXPECT_TRUE(rig.storage->get(word_table_key(path), &table)) << path;
    }
    string_buffer value;
    uint32_t hash = 0;
    std::vector<index_symbol_record> records;
    ASSERT_TRUE(read_file_record(*rig.storage, paths[0], &value, &hash, &records));
    EXPECT_EQ(hash, syntax_hash("Packages/Tern/Tern.corvane-syntax"));
    EXPECT_FALSE(records.empty());
    EXPECT_EQ(running_workers(), 0) << "every worker ends with its job";

    // The stored stamp is the workers'; a job with that stamp finds every
    // file current and starts nothing.
    file_record_header header;
    ASSERT_TRUE(read_file_record_header(*rig.storage, paths[0], &header));
    SP<crawler> second = rig.make_crawler();
    // Size, write time and stamp all agree with the stored records, so no worker is needed and
    // progress stays at 0.
    rig.crawl(second, paths, header.stamp);
    EXPECT_EQ(rig.lines_containing("spawning ").size(), 1u) << "no second spawn";
    EXPECT_EQ(second->progress(), 0.0);

    // Other syntax packages: every file again.
    SP<crawler> third = rig.make_crawler();
    // Flipping one bit above the low byte gives a stamp that no record has, so all 11 files are
    // sent again. The line count is over the rig's whole life: one from the first job and one from
    // this one.
    rig.crawl(third, paths, header.stamp ^ 0x100);
    EXPECT_EQ(rig.lines_containing("workers to process 11 files").size(), 2u);
    EXPECT_EQ(third->progress(), 1.0);
}

TEST(crawler_threads, the_indexing_log_switch_sends_every_line_to_the_log_as_well) {
    crawl_rig rig;
    std::vector<std::string> const paths = rig.make_tree("tree", 2);
    for (bool on : {false, true}) {
        test_support::log_lines logged;
        set_log_indexing(on);
        // Records carry the workers' stamp, whose low byte is 7, so neither 1 nor 2 matches one.
        // The second round therefore indexes all 4 files again and does not find them current.
        rig.crawl(rig.make_crawler(), paths, on ? 1 : 2);
        set_log_indexing(false);
        EXPECT_EQ(logged.containing("workers to process 4 files").size(), on ? 1u : 0u) << on;
        EXPECT_EQ(logged.containing(": indexed 4 files in ").size(), on ? 1u : 0u) << on;
    }
    EXPECT_EQ(rig.lines_containing("workers to process 4 files").size(), 2u) << "the job's own lines either way";
}

TEST(crawler_threads, an_empty_list_is_done_at_once_without_a_thread) {
    crawl_rig rig;
    SP<crawler> c = rig.make_crawler();
    bool called = false;
    c->done = [&called] { called = true; };
    c->start({}, memory_arena(), 7);
    // The queue has not run at all, so the callback must have been called from within start.
    EXPECT_TRUE(called);
}

TEST(crawler_threads, a_stopped_worker_is_replaced_and_its_file_gets_the_empty_record) {
    crawl_rig rig;
    std::vector<std::string> paths = rig.make_tree("stuck", 1);
    // Keeps only f0.tern, so one worker is enough and the stuck file is known.
    paths.resize(1);
    // The first worker stops itself before it runs; its replacement runs.
    std::string const marker = rig.temp.path() + "/stop-once";
    write_bytes(marker, "");
    std::string const script = rig.temp.path() + "/worker.sh";
    // The script removes the marker before it stops itself, so the replacement finds none and goes
    // on. exec then puts the real worker in the shell's place under the same process id, with the
    // arguments passed on unchanged.
    write_bytes(script, "#!/bin/sh\nif [ -e '" + marker + "' ]; then rm '" + marker + "'; kill -STOP $$; fi\nexec '" +
                            program + "' \"$@\"\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    SP<crawler> c = rig.make_crawler();
    c->worker_command.program = script;
    uint64_t const stamp = 0xabc00 | 7;
    rig.crawl(c, paths, stamp);
    std::vector<std::string> const stuck = rig.lines_containing(" appears stuck while processing file " + paths[0]);
    ASSERT_EQ(stuck.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // line begins with the worker's number and process id.
    EXPECT_EQ(stuck[0].rfind("worker 0 pid:", 0), 0u) << stuck[0];
    file_record_header header;
    ASSERT_TRUE(read_file_record_header(*rig.storage, paths[0], &header));
    file_info info;
    ASSERT_TRUE(stat_file(paths[0].c_str(), &info));
    EXPECT_EQ(header.size, static_cast<uint64_t>(info.size));
    EXPECT_EQ(header.mtime, static_cast<uint64_t>(info.write_time));
    // The crawler writes this record itself and puts the job's stamp on it, where a worker's
    // record would carry the worker's own. With size and write time also right, a later job under
    // the same stamp can take the file as current and does not get stuck on it again.
    EXPECT_EQ(header.stamp, stamp);
    EXPECT_EQ(header.syntax_hash, 0u);
    string_buffer table;
    ASSERT_TRUE(rig.storage->get(word_table_key(paths[0]), &table));
    EXPECT_EQ(table.str(), std::string(3, '\0'));
    EXPECT_EQ(running_workers(), 0);
}

TEST(crawler_threads, two_jobs_at_once_share_the_worker_count) {
    crawl_rig rig;
    std::vector<std::string> const first = rig.make_tree("one", 30);
    std::vector<std::string> const second = rig.make_tree("two", 30);
    std::atomic<bool> sampling{true};
    std::atomic<int> most{0};
    std::thread sampler([&] {
        while (sampling.load()) {
            int const now = running_workers();
            // Only this thread writes the maximum, so a separate load and store are enough.
            if (now > most.load()) most.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    SP<crawler> a = rig.make_crawler();
    SP<crawler> b = rig.make_crawler();
    std::vector<std::string> all = first;
    all.insert(all.end(), second.begin(), second.end());
    // Both jobs start before the queue runs; it stops once both are done.
    auto files_of = [](std::vector<std::string> const& paths, memory_arena* arena) {
        std::vector<crawl_file> files;
        for (std::string const& path : paths) {
            file_info info;
            stat_file(path.c_str(), &info);
            files.push_back({dupstr(substring(path), arena), 0, static_cast<uint64_t>(info.size),
                             static_cast<uint64_t>(info.write_time)});
        }
        return files;
    };
    basic_queue_runner runner(&px_main_work_queue());
    // A plain int is enough because both callbacks run from the main queue, on this thread. The
    // runner stops at the second one, whichever job ends first.
    int finished = 0;
    a->done = [&] {
        if (++finished == 2) runner.shutdown();
    };
    b->done = [&] {
        if (++finished == 2) runner.shutdown();
    };
    memory_arena arena_a, arena_b;
    std::vector<crawl_file> files_a = files_of(first, &arena_a);
    std::vector<crawl_file> files_b = files_of(second, &arena_b);
    SP<px_timeout_work_proxy> give_up = px_set_timeout([&runner] { runner.shutdown(); }, 120000);
    a->start(std::move(files_a), std::move(arena_a), 0x700 | 7);
    b->start(std::move(files_b), std::move(arena_b), 0x700 | 7);
    runner.run();
    px_cancel_timeout(give_up);
    // Has to come before the join, since the sampler loops until it is cleared.
    sampling.store(false);
    sampler.join();
    EXPECT_EQ(finished, 2);
    // Shows that the sampler saw a worker at all; otherwise the upper bound would hold without
    // proving anything.
    EXPECT_GE(most.load(), 1);
    // Each job has 32 files and alone would want 32 / 4 + 1 = 9 workers, held to 2. Two jobs with
    // a limit each could reach 4, so staying at 2 shows that they share one.
    EXPECT_LE(most.load(), workers);
    for (std::string const& path : all) {
        file_record_header header;
        EXPECT_TRUE(read_file_record_header(*rig.storage, path, &header)) << path;
    }
}

TEST(crawler_threads, a_cancelled_job_ends_its_stuck_workers_at_once_and_calls_nothing) {
    crawl_rig rig;
    std::vector<std::string> const paths = rig.make_tree("cancel", 8);
    // Every worker stops itself: only the cancel ends the job before the
    // 10 s a stuck worker gets.
    std::string const script = rig.temp.path() + "/worker.sh";
    write_bytes(script, "#!/bin/sh\nkill -STOP $$\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    std::vector<crawl_file> files;
    memory_arena arena;
    // The size and time are made up: no worker gets as far as reading a file, and with no stored
    // records there is nothing to compare them with.
    for (std::string const& path : paths) files.push_back({dupstr(substring(path), &arena), 0, 1, 1});
    SP<crawler> c = rig.make_crawler();
    c->worker_command.program = script;
    bool called = false;
    c->done = [&called] { called = true; };
    c->start(std::move(files), std::move(arena), 7);
    // Waits up to 2000 times 5 ms for both workers. Stopped processes keep their command lines, so
    // they are still counted.
    for (int i = 0; i < 2000 && running_workers() < workers; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int const started = running_workers();
    c->cancel(true);
    // The number is taken before the cancel but checked after it, so that a failure here does not
    // leave stopped processes behind.
    ASSERT_EQ(started, workers);
    // Looked at directly after cancel(true), which therefore has to wait until the workers are
    // gone.
    EXPECT_EQ(running_workers(), 0);
    // The job's end still goes through the main queue, finding no callback.
    basic_queue_runner runner(&px_main_work_queue());
    px_run_on_main_thread([&runner] { runner.shutdown(); }, 2000);
    runner.run();
    EXPECT_FALSE(called);
    EXPECT_EQ(rig.lines_containing("indexed ").size(), 1u) << "the job ended";
    EXPECT_TRUE(rig.lines_containing("appears stuck").empty());
    // A file given up because of the cancel gets no empty record, unlike one whose worker was
    // found stuck, so the next job will index it.
    for (std::string const& path : paths) {
        file_record_header header;
        EXPECT_FALSE(read_file_record_header(*rig.storage, path, &header)) << path;
    }
}

}  // namespace
