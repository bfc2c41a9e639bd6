// The reader threads: the start-up gate, the limit of four readers counted
// from the kernel's thread list, first-in first-out order and prioritising.

#include "tandril/text/token/source/file_read_queue.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/mutex.h"
#include "core/semaphore.h"
#include "core/thread.h"

namespace {

// The kernel keeps 15 characters of a thread's name.
constexpr char reader_name[] = "file_read_threa";

int threads_named_reader() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name == reader_name;
    }
    closedir(tasks);
    return count;
}

// Polls for up to 20 s; false when the condition never held.
template <class Condition>
bool eventually(Condition condition) {
    int64_t const give_up = time_now_milliseconds() + 20000;
    while (!condition()) {
        if (time_now_milliseconds() > give_up) return false;
        sleep_in_ms(1);
    }
    return true;
}

// Jobs that note when they start and wait until the test lets each go.
struct job_log {
    mutex lock;
    std::vector<int> started;  // ids in the order the jobs began
    std::atomic<int> running{0};
    std::atomic<int> most_running{0};
    std::atomic<int> finished{0};

    std::vector<int> order() {
        lock_guard hold(&lock);
        return started;
    }
};

class held_job : public file_read_job {
public:
    held_job(job_log* log, int id) : log(log), id(id) {}

    void run(lexer_scratch* scratch) override {
        EXPECT_NE(scratch, nullptr);
        {
            lock_guard hold(&log->lock);
            log->started.push_back(id);
        }
        int const now = ++log->running;
        int seen = log->most_running;
        while (now > seen && !log->most_running.compare_exchange_weak(seen, now)) {
        }
        release.wait();
        --log->running;
        ++log->finished;
    }

    semaphore release{0};

private:
    job_log* log;
    int id;
};

class file_read_queue_test : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& job : jobs) job->release.signal();
        queue.reset();  // waits for the readers
    }

    held_job* add_job() {
        jobs.push_back(std::make_unique<held_job>(&log, static_cast<int>(jobs.size())));
        queue->add(jobs.back().get());
        return jobs.back().get();
    }

    job_log log;
    std::vector<std::unique_ptr<held_job>> jobs;  // outlive the queue's readers
    std::unique_ptr<file_read_queue> queue = std::make_unique<file_read_queue>();
};

// The fixture again, under the name that labels its tests as threaded.
using file_read_queue_threads = file_read_queue_test;

TEST_F(file_read_queue_threads, nothing_starts_before_the_gate_opens) {
    for (int i = 0; i < 6; ++i) add_job();
    // Time enough for a wrongly started reader to show up.
    sleep_in_ms(100);
    EXPECT_EQ(log.order(), std::vector<int>{});
    EXPECT_EQ(threads_named_reader(), 0);

    queue->open_gate();
    ASSERT_TRUE(eventually([&] { return log.running == 2; }));
    EXPECT_EQ(threads_named_reader(), 2);
    // The two readers took the two oldest jobs.
    std::vector<int> first = log.order();
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{0, 1}));

    // The two readers work through the rest in order: with one of them
    // free at a time, each takes the oldest queued job.
    for (int k = 0; k < 4; ++k) {
        jobs[k]->release.signal();
        ASSERT_TRUE(eventually([&] { return log.order().size() == static_cast<size_t>(3 + k); }));
        EXPECT_EQ(log.order().back(), 2 + k);
    }
    for (auto& job : jobs) job->release.signal();
    ASSERT_TRUE(eventually([&] { return log.finished == 6; }));
    EXPECT_EQ(log.most_running, 2);
}

TEST_F(file_read_queue_threads, a_second_opening_starts_nothing_more) {
    for (int i = 0; i < 5; ++i) add_job();
    queue->open_gate();
    queue->open_gate();
    ASSERT_TRUE(eventually([&] { return log.running == 2; }));
    sleep_in_ms(50);
    EXPECT_EQ(log.running, 2);
    EXPECT_EQ(threads_named_reader(), 2);
}

TEST_F(file_read_queue_threads, at_most_four_readers_run_at_once) {
    queue->open_gate();
    for (int i = 0; i < 9; ++i) add_job();
    ASSERT_TRUE(eventually([&] { return log.running == 4; }));
    sleep_in_ms(50);
    EXPECT_EQ(log.running, 4);
    EXPECT_EQ(threads_named_reader(), 4);

    // Each reader that finishes a job takes the next queued one.
    for (int round = 0; round < 5; ++round) {
        jobs[round]->release.signal();
        ASSERT_TRUE(eventually([&] { return log.order().size() == static_cast<size_t>(5 + round); }));
        EXPECT_LE(threads_named_reader(), 4);
    }
    for (auto& job : jobs) job->release.signal();
    ASSERT_TRUE(eventually([&] { return log.finished == 9; }));
    EXPECT_EQ(log.most_running, 4);
    queue->wait_until_idle();
}

TEST_F(file_read_queue_threads, readers_end_when_the_queue_is_empty) {
    queue->open_gate();
    for (int i = 0; i < 3; ++i) add_job();
    for (auto& job : jobs) job->release.signal();
    queue->wait_until_idle();
    EXPECT_TRUE(eventually([] { return threads_named_reader() == 0; }));
    // A later load starts a reader again.
    add_job()->release.signal();
    ASSERT_TRUE(eventually([&] { return log.finished == 4; }));
}

TEST_F(file_read_queue_threads, prioritising_makes_a_queued_job_the_next_one_taken) {
    queue->open_gate();
    for (int i = 0; i < file_read_queue::reader_limit; ++i) add_job();
    ASSERT_TRUE(eventually([&] { return log.running == file_read_queue::reader_limit; }));
    held_job* a = add_job();
    held_job* b = add_job();
    held_job* c = add_job();
    EXPECT_TRUE(queue->prioritize(c));
    // Already first: stays where it is.
    EXPECT_TRUE(queue->prioritize(c));
    EXPECT_FALSE(queue->prioritize(jobs[0].get())) << "a running job is not queued";

    // One reader at a time comes free, so the order of taking is exact.
    jobs[0]->release.signal();
    ASSERT_TRUE(eventually([&] { return log.order().size() == 5; }));
    c->release.signal();
    ASSERT_TRUE(eventually([&] { return log.order().size() == 6; }));
    a->release.signal();
    ASSERT_TRUE(eventually([&] { return log.order().size() == 7; }));
    b->release.signal();
    std::vector<int> order = log.order();
    EXPECT_EQ(std::vector<int>(order.begin() + 4, order.end()), (std::vector<int>{6, 4, 5}));
}

}  // namespace
