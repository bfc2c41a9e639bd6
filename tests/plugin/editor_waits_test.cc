#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <thread>

#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/process_monitor.h"
#include "plugin/editor_transport_side.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/reply_wait_limits.h"
#include "plugin/reply_watchdog.h"
#include "plugin/runner_request_reader.h"
#include "plugin/transport/decode_message.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/transport/process_pair.h"
#include "tests/support/log_lines.h"

namespace {

using transport_testing::process_pair;
using transport_testing::serve_events;
using transport_testing::shm_names_of_this_process;

constexpr uint32_t shutdown_event = 1;
constexpr uint32_t modified_event = 7;  // (view id) -> int
constexpr uint32_t note_request = 102;  // string, void

// What the editor's dispatcher served, in order.
std::vector<std::string> served;

void record_request(uint64_t, string_buffer const& message) {
    binary_input_stream in(message.data + 4, message.data + message.length);
    decode_message<void, std::string>(0, note_request, [](std::string const& note) { served.push_back(note); }, in);
}

// Serves like record_request; inside a wait, the "sync" note then runs the
// main queue until an item is put off, noting when and until when.
int64_t deferred_at = 0;
int64_t deferred_until = 0;
void serve_and_run_main_queue(uint64_t index, string_buffer const& message) {
    record_request(index, message);
    if (g_main_thread_wait_count == 0 || served.back() != "sync") return;
    int64_t const give_up = time_now_milliseconds() + 20000;
    deferred_until = 0;
    while (deferred_until == 0 && time_now_milliseconds() < give_up) {
        deferred_at = time_now_milliseconds();
        run_due_items(&px_main_work_queue(), &deferred_until);
    }
}

std::vector<std::string> shown_errors;
void record_message_box(std::string const& text) { shown_errors.push_back(text); }

// The runner of entry 0 for the test: its bundle, running and online.
class editor_waits_threads : public ::testing::Test {
protected:
    void SetUp() override {
        transport_testing::remove_names_left_by_an_earlier_process();
        pair = std::make_unique<process_pair>();
        ASSERT_TRUE(pair->created) << pair->error;
        plugin_runner_entry& runner = plugin_runner(0);
        runner.bundle = pair->bundle;
        runner.suffix = pair->suffix;
        runner.state = runner_online;
        runner.running = 1;
        runner.online = 1;
        served.clear();
        shown_errors.clear();
    }
    void TearDown() override {
        // The exit watch must be done with the channels and the notification
        // manager before they go.
        if (watching) {
            while (!exit_handled.load()) sleep_in_ms(1);
        }
        if (reader) {
            pair->bundle->poison_shm_channels();
            join_thread(reader);
        }
        set_transport_side(nullptr);
        pair.reset();
        plugin_runner_entry& runner = plugin_runner(0);
        // The pair reaps its child, or the exit watch did.
        runner.process.close();
        runner.bundle = nullptr;
        EXPECT_TRUE(shm_names_of_this_process().empty());
        EXPECT_EQ(g_main_thread_wait_count, 0);
    }

    // The runner's exit calls on_plugin_runner_exit, as the launcher's watch
    // does.
    void watch_runner() {
        plugin_runner_entry& runner = plugin_runner(0);
        runner.process = process_handle(pair->runner);
        exit_handled = false;
        watching = start_process_monitor_thread(unsigned(pair->runner), [this] {
            on_plugin_runner_exit(0);
            exit_handled = true;
        });
        ASSERT_TRUE(watching);
    }

    bool watching = false;
    std::atomic<bool> exit_handled{false};

    std::unique_ptr<process_pair> pair;
    thread_handle reader = 0;
};

TEST_F(editor_waits_threads, an_event_with_a_result_goes_only_to_a_runner_that_is_online_unless_forced) {
    editor_transport_side side(record_request, nullptr);
    set_transport_side(&side);
    pair->start_runner([](shm_bundle* bundle) {
        // Answers event 7 with the view id plus one.
        serve_events(bundle, [](uint32_t id, binary_input_stream& in) {
            if (id != modified_event) return;
            decode_message<int, uint32_t>(0, id, [](uint32_t view) { return int(view) + 1; }, in);
        });
        return 0;
    });
    plugin_runner(0).online = 0;
    EXPECT_FALSE(send_helper<int>(modified_event, 0).send_message(uint32_t(4)).has_value());
    send_helper<int> forced(modified_event, 0);
    forced.force_send = true;
    EXPECT_EQ(forced.send_message(uint32_t(4)), 5);
    plugin_runner(0).online = 1;
    EXPECT_EQ(send_helper<int>(modified_event, 0).send_message(uint32_t(9)), 10);
    plugin_runner(0).running = 0;
    EXPECT_FALSE(send_helper<int>(modified_event, 0).send_message(uint32_t(9)).has_value());
    // Void events are the senders' business: the transport writes them.
    EXPECT_TRUE(send_helper<void>(shutdown_event, 0).send_message());
    EXPECT_EQ(pair->finish(), 0);
}

TEST_F(editor_waits_threads, requests_on_arecv_wait_for_the_end_of_the_wait_and_those_on_recv_are_served_inside_it) {
    pair->start_runner([](shm_bundle* bundle) {
        serve_events(bundle, [](uint32_t id, binary_input_stream& in) {
            if (id != modified_event) return;
            decode_message<int, uint32_t>(0, id, [](uint32_t) {
                // A plug-in thread's request goes on arecv, the main
                // thread's on recv since the editor waits.
                std::thread([] { send_helper<void>(note_request, 0).send_message(std::string("async")); }).join();
                send_helper<void>(note_request, 0).send_message(std::string("sync"));
                return 1;
            }, in);
        });
        return 0;
    });
    // Inside the wait the "sync" request runs the main queue, as a nested
    // loop would: the "async" request posted by the reader thread meets a
    // wait in progress and is put off.
    editor_transport_side side(serve_and_run_main_queue, nullptr);
    set_transport_side(&side);
    reader = start_runner_request_reader(0);
    ASSERT_NE(reader, 0u);
    EXPECT_EQ(send_helper<int>(modified_event, 0).send_message(uint32_t(1)), 1);
    EXPECT_EQ(served, std::vector<std::string>{"sync"});
    EXPECT_GE(deferred_until, deferred_at + deferred_request_retry_ms - 1);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [] { return served.size() == 2; }));
    EXPECT_EQ(served, (std::vector<std::string>{"sync", "async"}));
    send_helper<void>(shutdown_event, 0).send_message();
    EXPECT_EQ(pair->finish(), 0);
}

std::atomic<int64_t> stepped_now{0};
int64_t stepped_clock() { return stepped_now.load(); }

TEST_F(editor_waits_threads, a_runner_that_never_answers_is_logged_then_killed_and_the_wait_ends) {
    test_support::log_lines log;
    auto* notifications = new NotificationManager(false, record_message_box);
    set_notification_manager(notifications);
    stepped_now = 0;
    reply_watchdog watchdog(stepped_clock, 2);
    editor_transport_side side(record_request, &watchdog);
    set_transport_side(&side);
    pair->start_runner([](shm_bundle* bundle) {
        string_buffer event;
        shm_read(bundle->read_channel, &event, 10, 0);
        for (;;) pause();  // a plug-in stuck in its handler
        return 0;
    });
    watch_runner();
    std::string const name = "plugin_runner" + pair->suffix;
    std::string const late = "plugin host: " + name + " has not answered event 7 for 5 s";
    std::atomic<bool> done{false};
    std::thread stepper([&] {
        while (!done.load()) {
            stepped_now += 500;
            sleep_in_ms(1);
        }
    });
    auto const result = send_helper<int>(modified_event, 0).send_message(uint32_t(1));
    done = true;
    stepper.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log.containing(late).size(), 1u);
    EXPECT_EQ(log.containing(name + " has not answered event 7 for 60 s; stopping it").size(), 1u);
    EXPECT_EQ(pair->finish(), -1) << "the exit watch reaps the runner";
    EXPECT_EQ(plugin_runner(0).running.load(), 0);
    EXPECT_EQ(plugin_runner(0).state.load(), runner_dead);
    // The exit watch tells the user after it has poisoned the channels.
    EXPECT_TRUE(run_until(&px_main_work_queue(), [] { return !shown_errors.empty(); }));
    std::string const exited = name +
                               " has exited unexpectedly, some plugin functionality won't be available until Corvane "
                               "Text has been restarted";
    EXPECT_EQ(shown_errors, std::vector<std::string>{exited});
    // Nothing more goes to the dead runner.
    EXPECT_FALSE(send_helper<int>(modified_event, 0).send_message(uint32_t(1)).has_value());
    while (!exit_handled.load()) sleep_in_ms(1);
    destroy_notification_manager();
}

TEST_F(editor_waits_threads, a_runner_that_dies_mid_message_ends_the_wait) {
    editor_transport_side side(record_request, nullptr);
    set_transport_side(&side);
    pair->start_runner([](shm_bundle* bundle) {
        string_buffer event;
        shm_read(bundle->read_channel, &event, 10, 0);
        // A frame announcing 1000 bytes, of which 10 come.
        uint32_t const length = 1000;
        char partial[14] = {};
        std::memcpy(partial, &length, 4);
        bundle->write_channel->ring->write_bytes(&bundle->write_channel->producer, partial, sizeof partial);
        bundle->write_channel->signal_reader();
        _exit(3);
        return 0;
    });
    watch_runner();
    EXPECT_EQ(send_helper<int>(modified_event, 0).send_message(uint32_t(1)), 0);
    EXPECT_EQ(pair->finish(), -1);
    EXPECT_EQ(plugin_runner(0).running.load(), 0);
}

}  // namespace
