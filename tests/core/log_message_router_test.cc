/*
 * Drives a log_message_router through the global log functions and reads what its sinks recorded.
 * Lines logged on the main thread arrive inside the log call, while lines from other threads wait
 * until run_main_queue delivers them on the main thread. The router also keeps a backlog that
 * replay_backlog hands to a single sink, until stop_buffering ends it. Tests with workers
 * therefore join them before they run the queue.
 */
#include "core/log_message_router.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "core/thread.h"
#include "tests/core/recording_log_listener.h"
#include "tests/core/run_main_queue.h"

namespace {

class log_message_router_test : public testing::Test {
protected:
    // The tests expect immediate delivery for their own lines, which holds only when the test body
    // runs on the main thread.
    void SetUp() override { ASSERT_TRUE(is_main_thread()); }
    // Lines still posted by other threads name the router; deliver them
    // while it and the sinks exist.
    void TearDown() override { run_main_queue(); }

    // Members are destroyed in reverse order, so the router goes before the sinks it may still
    // point to.
    recording_log_listener sink;
    recording_log_listener late_sink;
    log_message_router router;
};

TEST_F(log_message_router_test, main_thread_lines_reach_every_sink_at_once_in_order) {
    recording_log_listener second;
    router.add_sink(&sink);
    router.add_sink(&second);
    std::string order;
    struct order_sink : log_listener {
        explicit order_sink(std::string* order) : order(order) {}
        void log(log_location const&, char const* text, unsigned long len) override { order->append(text, len); }
        std::string* order;
    } first_order(&order), second_order(&order);
    router.add_sink(&first_order);
    router.add_sink(&second_order);
    // Removed before anything is logged, so second must stay empty while the sinks added after it
    // still work.
    router.remove_sink(&second);

    log_message("f", "a/b.cc", 3, "one", 3);
    log_partial_message("two", 3);

    auto const lines = sink.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "one");
    EXPECT_EQ(lines[0].function, "f");
    EXPECT_EQ(lines[0].file, "a/b.cc");
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_FALSE(lines[0].partial);
    EXPECT_EQ(lines[1].text, "two");
    EXPECT_TRUE(lines[1].partial);
    EXPECT_TRUE(second.lines().empty());
    // Both sinks append to one string, so each line must reach both before the next one starts;
    // delivery sink by sink would give "onetwoonetwo".
    EXPECT_EQ(order, "oneonetwotwo");
    // These sinks are locals and die before the fixture's router, so they must be taken out first.
    router.remove_sink(&first_order);
    router.remove_sink(&second_order);
}

TEST_F(log_message_router_test, a_sink_added_twice_is_called_twice_until_removed_once) {
    router.add_sink(&sink);
    router.add_sink(&sink);
    log_message("", "", 0, "twice", 5);
    // Each add makes its own entry and a remove takes out one of them, unlike
    // register_log_listener, which ignores a repeat.
    router.remove_sink(&sink);
    log_message("", "", 0, "once", 4);
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"twice", "twice", "once"}));
}

// The fixture again, under the name that labels its tests as threaded.
using log_message_router_threads = log_message_router_test;

TEST_F(log_message_router_threads, worker_lines_reach_the_sinks_only_when_the_main_queue_runs) {
    router.add_sink(&sink);
    std::thread worker([] {
        log_message("work", "w/worker.cc", 21, "from worker", 11);
        log_partial_message("partial from worker", 19);
    });
    // After the join both lines have been logged, so an empty sink means they are queued and not
    // merely late.
    worker.join();
    EXPECT_TRUE(sink.lines().empty());

    // Logged after the worker's lines, but delivered before them.
    log_message("", "", 0, "main", 4);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"main"});

    run_main_queue();
    auto const lines = sink.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "from worker");
    EXPECT_EQ(lines[1].function, "work");
    EXPECT_EQ(lines[1].file, "w/worker.cc");
    EXPECT_EQ(lines[1].line, 21);
    EXPECT_FALSE(lines[1].partial);
    EXPECT_EQ(lines[2].text, "partial from worker");
    EXPECT_TRUE(lines[2].partial);
    for (auto const& line : lines) EXPECT_TRUE(line.on_main_thread) << line.text;
}

TEST_F(log_message_router_threads, many_workers_lines_arrive_whole_and_in_each_threads_order) {
    router.add_sink(&sink);
    constexpr int thread_count = 4, per_thread = 100;
    std::vector<std::thread> workers;
    for (int t = 0; t < thread_count; ++t) {
        workers.emplace_back([t] {
            // Long enough that the copy cannot be a short inline string.
            std::string const padding(300, char('a' + t));
            // The temporary log_helper sends its text when the statement ends, so each pass gives
            // one line.
            for (int i = 0; i < per_thread; ++i) log_helper() << t << ":" << i << ":" << padding;
        });
    }
    for (auto& worker : workers) worker.join();
    run_main_queue();
    // next[t] is the number that thread t's next line must carry. Threads may interleave, but a
    // line "2:17:ccc..." is right only when next[2] is 17; stoi stops at the first colon and so
    // yields the thread.
    std::vector<int> next(thread_count, 0);
    for (auto const& line : sink.lines()) {
        EXPECT_TRUE(line.on_main_thread);
        int const t = std::stoi(line.text);
        EXPECT_EQ(line.text, std::to_string(t) + ":" + std::to_string(next[size_t(t)]) + ":" +
                                 std::string(300, char('a' + t)));
        ++next[size_t(t)];
    }
    // Catches lines lost at the end of a thread's run, which the loop above cannot see.
    EXPECT_EQ(next, std::vector<int>(thread_count, per_thread));
}

TEST_F(log_message_router_threads, a_late_sink_gets_the_backlog_until_buffering_stops) {
    log_message("start", "s.cc", 1, "before any sink", 15);
    std::thread([] { log_message("", "", 0, "worker before any sink", 22); }).join();
    // Puts the worker's line into the backlog before "partial" is logged, which fixes the order
    // checked below.
    run_main_queue();
    log_partial_message("partial", 7);

    router.add_sink(&late_sink);
    // Adding a sink replays nothing by itself: three lines in total show that only this call
    // delivers the backlog.
    router.replay_backlog(&late_sink);
    auto const replayed = late_sink.lines();
    ASSERT_EQ(replayed.size(), 3u);
    EXPECT_EQ(replayed[0].text, "before any sink");
    EXPECT_EQ(replayed[0].function, "start");
    EXPECT_EQ(replayed[0].file, "s.cc");
    EXPECT_EQ(replayed[0].line, 1);
    EXPECT_EQ(replayed[1].text, "worker before any sink");
    EXPECT_EQ(replayed[2].text, "partial");
    EXPECT_TRUE(replayed[2].partial);

    router.stop_buffering();
    log_message("", "", 0, "after start-up", 14);
    EXPECT_EQ(late_sink.lines().back().text, "after start-up");

    router.add_sink(&sink);
    router.replay_backlog(&sink);
    EXPECT_TRUE(sink.lines().empty());
    log_message("", "", 0, "live", 4);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"live"});
}

// A sink that logs while the backlog is replayed to it adds lines to the
// backlog: those are not replayed, and the text it was given stays valid
// while it logs.
TEST_F(log_message_router_test, lines_logged_during_a_replay_are_not_replayed) {
    for (int i = 0; i < 40; ++i) log_helper() << "kept line " << i << " " << std::string(100, 'k');
    // Never added to the router, so it hears only replayed lines and not its own echoes as they
    // are logged.
    struct echo_sink : log_listener {
        void log(log_location const&, char const* text, unsigned long len) override {
            if (std::string(text, 4) != "echo") log_helper() << "echo";
            // Copied only after logging, so the text is read once the backlog has grown; a moved
            // buffer could show up here as wrong text.
            seen.emplace_back(text, len);
        }
        std::vector<std::string> seen;
    } echo;
    router.replay_backlog(&echo);
    ASSERT_EQ(echo.seen.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(echo.seen[size_t(i)], "kept line " + std::to_string(i) + " " + std::string(100, 'k'));

    // The echoes were kept; a second replay has them after the originals.
    router.replay_backlog(&late_sink);
    auto const texts = late_sink.texts();
    ASSERT_EQ(texts.size(), 80u);
    EXPECT_EQ(texts[39].substr(0, 12), "kept line 39");
    EXPECT_EQ(texts[40], "echo");
    EXPECT_EQ(texts[79], "echo");
}

TEST(log_message_router, stops_receiving_lines_once_destroyed) {
    recording_log_listener sink;
    {
        log_message_router router;
        router.add_sink(&sink);
        log_message("", "", 0, "alive", 5);
    }
    log_message("", "", 0, "after", 5);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"alive"});
}

}  // namespace
