// Snapshots and the shared folder lists read on another thread while the
// record scans on its own, as the tracker hands them to the main thread.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <thread>

#include "tests/zgit/scan/scan_harness.h"

namespace zgit_test {
namespace {

// The test thread scans and queues snapshots while the reader walks through them, so a snapshot
// must not depend on anything that the next scan changes.
TEST(scan_snapshot_threads, snapshots_stay_whole_while_scans_go_on) {
    git_fixture f;
    init_repo(f, "r");
    for (int i = 0; i < 20; ++i) f.write("r/d" + std::to_string(i % 4) + "/f" + std::to_string(i), "x\n");
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "first"});
    zgit::posix_file_system fs;
    SP<zgit::repository_record> record = open_record(f, "r", &fs);
    ASSERT_TRUE(record);

    std::mutex guard;
    std::condition_variable ready;
    std::deque<zgit::repository_snapshot> queue;
    bool done = false;
    size_t folders_seen = 0;
    std::thread reader([&] {
        while (true) {
            std::unique_lock<std::mutex> held(guard);
            ready.wait(held, [&] { return done || !queue.empty(); });
            // Reached with an empty queue only once done is set, so snapshots still queued at the
            // end are read first.
            if (queue.empty()) return;
            zgit::repository_snapshot s = std::move(queue.front());
            queue.pop_front();
            // Released before the snapshot is read, so that reading overlaps with the next scan.
            held.unlock();
            // Everything the main thread would look at.
            std::string const text = snapshot_text(s);
            EXPECT_NE(text.find("head "), std::string::npos);
            for (auto const* list : {&s.git_dir_folders, &s.work_tree_folders})
                for (auto const* p : **list) folders_seen += p->text().length() > 0;
        }
    });
    for (int i = 0; i < 12; ++i) {
        f.write("r/d" + std::to_string(i % 4) + "/new" + std::to_string(i), "y\n");
        // The index changes in every third round and the refs in every fourth, so different parts
        // of the record are replaced between snapshots.
        if (i % 3 == 0) f.git_ok("r", {"add", "-A"});
        if (i % 4 == 0) f.git_ok("r", {"branch", "b" + std::to_string(i)});
        scan(*record, i == 0 ? zgit::first_scan_options : zgit::rescan_nested_repos | zgit::rescan_git_dir | zgit::rescan_work_tree);
        std::lock_guard<std::mutex> held(guard);
        queue.push_back(record->snapshot());
        ready.notify_one();
    }
    {
        std::lock_guard<std::mutex> held(guard);
        done = true;
        ready.notify_one();
    }
    reader.join();
    // The counter needs no lock, as only the reader writes it and join comes before this read.
    EXPECT_GT(folders_seen, 0u);
}

}  // namespace
}  // namespace zgit_test
