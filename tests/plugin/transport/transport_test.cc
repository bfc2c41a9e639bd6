/*
 * Checks how calls, replies and requests travel between a forked runner and the test process
 * playing the editor, with send_helper on the calling side and decode_message on the serving side.
 * Several tests share a fixture whose runner serves a small protocol until event 1; others script
 * the runner's bytes by hand to produce late, malformed or missing replies. What happens in the
 * runner shows here only through its replies and exit status, so runner bodies put their failures
 * into the number they return. The last tests create, open and remove channel names without
 * forking.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "plugin/transport/decode_message.h"
#include "plugin/transport/send_helper.h"
#include "tests/plugin/transport/process_pair.h"
#include "tests/support/log_lines.h"

namespace {

using transport_testing::process_pair;
using transport_testing::serve_events;
using transport_testing::shm_names_of_this_process;
using transport_testing::test_editor_side;
using transport_testing::test_runner_side;

// The test protocol. Events, editor to runner:
constexpr uint32_t shutdown_event = 1;  // void: ends the runner's loop
// The ids are not free to choose: is_app_blocking_while_sending is true for 7 to 11 and false for
// 1 and 40. test_runner_side sets the blocking flag from it, which sends requests made while
// serving an event to the channel the editor's waiting main thread reads.
constexpr uint32_t echo_event = 7;      // string -> string
constexpr uint32_t nest_event = 8;      // (depth, token) -> unsigned
constexpr uint32_t answered_event = 9;  // -> unsigned: thread calls answered so far
constexpr uint32_t silent_event = 10;   // never answered
constexpr uint32_t void_event = 40;     // string, void
constexpr uint32_t void_size_event = 11;  // -> unsigned: payload size of the last void event
// Requests, runner to editor:
constexpr uint32_t nest_request = 100;    // (depth, token) -> unsigned
constexpr uint32_t add_request = 101;     // (a, b) -> unsigned
constexpr uint32_t note_request = 102;    // string, void
constexpr uint32_t silent_request = 103;  // never answered

// Both sides compute what a nested call of a depth must answer.
uint32_t nested_answer(int depth, uint32_t token) {
    if (depth <= 1) return token ^ 0x5a5a5a5au;
    // For depth 2 and token 1 this is nested_answer(1, 4) + 1, that is 0x5a5a5a5e + 1 =
    // 0x5a5a5a5f. Unsigned arithmetic wraps, so large tokens give the same answer in both
    // processes.
    return nested_answer(depth - 1, token * 3 + 1) + token;
}

// Makes a nested call of one depth less through `message_id` unless the
// depth is 1, counting a wrong answer, and gives this depth's answer.
uint32_t answer_nested(uint32_t message_id, int depth, uint32_t token, std::atomic<int>* wrong) {
    // The other side handles the nested call with this same function and its own message id. A
    // call of depth 3 from the editor thus makes the runner request depth 2, the editor send an
    // event of depth 1, and the runner answer that at once.
    if (depth > 1) {
        auto const r = send_helper<uint32_t>(message_id, 0).send_message(depth - 1, token * 3 + 1);
        if (!r || *r != nested_answer(depth - 1, token * 3 + 1)) ++*wrong;
    }
    // Computed locally rather than from the nested reply, so a wrong reply shows up in the counter
    // of the side that received it and does not spread to the outer levels.
    return nested_answer(depth, token);
}

// The runner's count of wrong answers, in the runner process.
std::atomic<int> runner_wrong_answers{0};

uint32_t message_id_of(string_buffer const& message) {
    uint32_t id = 0;
    // A message shorter than an id yields 0, the number that marks a reply and names no call.
    if (message.length >= 4) std::memcpy(&id, message.data, 4);
    return id;
}

// The fixture checks that no channel name outlives the test.
class transport_pair : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the pair is made, since it removes every channel name carrying this
        // process's id, the new pair's included.
        transport_testing::remove_names_left_by_an_earlier_process();
        pair = std::make_unique<process_pair>();
        ASSERT_TRUE(pair->created) << pair->error;
        set_transport_side(&editor);
    }
    void TearDown() override {
        set_transport_side(nullptr);
        // Destroying the pair reaps a runner still going and removes the channels, so it has to
        // happen before the names are checked.
        pair.reset();
        // The streamed [0] is evaluated only when the expectation fails, which is when the list
        // has an element.
        EXPECT_TRUE(shm_names_of_this_process().empty()) << shm_names_of_this_process()[0];
        EXPECT_EQ(g_main_thread_wait_count, 0);
    }

    // Starts a runner that serves the test events until event 1 and exits
    // with its count of wrong answers.
    void start_serving_runner() {
        pair->start_runner([](shm_bundle* bundle) {
            // Static so that the serving lambda can use it without a capture; it lives on between
            // events in the runner process.
            static uint32_t last_void_size = 0;
            serve_events(bundle, [](uint32_t id, binary_input_stream& in) {
                switch (id) {
                case echo_event:
                    decode_message<std::string, std::string>(0, id, [](std::string s) { return s; }, in);
                    break;
                case nest_event:
                    decode_message<uint32_t, int, uint32_t>(0, id, [](int depth, uint32_t token) {
                        return answer_nested(nest_request, depth, token, &runner_wrong_answers);
                    }, in);
                    break;
                // serve_events has already taken off the id, so its 4 bytes are added back to get
                // the size of the whole message.
                case void_event: last_void_size = uint32_t(4 + in.remaining()); break;
                case void_size_event:
                    decode_message<uint32_t>(0, id, [] { return last_void_size; }, in);
                    break;
                default: break;  // silent_event: no reply
                }
            });
            return runner_wrong_answers.load();
        });
    }

    test_editor_side editor;
    std::unique_ptr<process_pair> pair;
};

TEST_F(transport_pair, calls_and_replies_pass_between_two_processes) {
    start_serving_runner();
    EXPECT_EQ(send_helper<std::string>(echo_event, 0).send_message(std::string("hello")), "hello");
    // A void call carries no reply id; without arguments it is its id alone.
    EXPECT_TRUE(send_helper<void>(void_event, 0).send_message(std::string("ab")));
    // The id, the string's length and its two characters make 10 bytes; a reply id would have made
    // it 14. The void event is served before this one, so the size is already recorded.
    EXPECT_EQ(send_helper<uint32_t>(void_size_event, 0).send_message(), 4u + 4 + 2);
    EXPECT_TRUE(send_helper<void>(void_event, 0).send_message());
    EXPECT_EQ(send_helper<uint32_t>(void_size_event, 0).send_message(), 4u);
    EXPECT_TRUE(send_helper<void>(shutdown_event, 0).send_message());
    EXPECT_EQ(pair->finish(), 0);
}

TEST_F(transport_pair, a_call_too_long_to_frame_is_not_sent_and_is_logged) {
    start_serving_runner();
    test_support::log_lines log;
    // Changes the limit in the editor's own channel object, which the send consults before
    // anything is written.
    pair->bundle->write_channel->max_message_length = 100;
    EXPECT_FALSE(send_helper<std::string>(echo_event, 0).send_message(std::string(200, 'x')).has_value());
    EXPECT_FALSE(send_helper<void>(void_event, 0).send_message(std::string(200, 'x')));
    // 212 is id 4, reply id 4, length 4 and 200 characters. The void call has no reply id and
    // comes to 208 bytes, so it does not match this line and the count stays at 1.
    EXPECT_EQ(log.containing("plugin transport: a message of 212 bytes is too long to send").size(), 1u);
    // Nothing reached the runner: its next message is this one.
    EXPECT_EQ(send_helper<std::string>(echo_event, 0).send_message(std::string("after")), "after");
    send_helper<void>(shutdown_event, 0).send_message();
    EXPECT_EQ(pair->finish(), 0);
}

TEST_F(transport_pair, messages_of_a_megabyte_pass_through_the_ring) {
    start_serving_runner();
    // A fixed seed gives the same bytes on every run, and random content makes a shifted or
    // swapped piece of the message visible in the comparison.
    std::mt19937 rng(5);
    std::string big(1 << 20, '\0');
    for (char& c : big) c = char(rng());
    EXPECT_EQ(send_helper<std::string>(echo_event, 0).send_message(big), big);
    send_helper<void>(shutdown_event, 0).send_message();
    EXPECT_EQ(pair->finish(), 0);
}

// Serves the runner's requests of the test protocol, from "recv" inside the
// main thread's waits and from "arecv" on a reader thread.
std::atomic<int> editor_wrong_answers{0};

// Runs on two threads at once in the concurrent test: nested requests come in on the main thread
// during its waits, additions on the reader thread. Unknown ids get no reply.
void serve_editor_request(uint64_t index, string_buffer const& message) {
    uint32_t const id = message_id_of(message);
    binary_input_stream in(message.data + 4, message.data + message.length);
    switch (id) {
    case nest_request:
        decode_message<uint32_t, int, uint32_t>(index, id, [](int depth, uint32_t token) {
            return answer_nested(nest_event, depth, token, &editor_wrong_answers);
        }, in);
        break;
    case add_request:
        decode_message<uint32_t, uint32_t, uint32_t>(index, id, [](uint32_t a, uint32_t b) { return a + b; }, in);
        break;
    default: break;
    }
}

TEST(transport_pair_threads, nested_calls_and_concurrent_thread_calls_each_get_their_own_reply) {
    transport_testing::remove_names_left_by_an_earlier_process();
    test_editor_side editor;
    editor.handler = serve_editor_request;
    set_transport_side(&editor);
    // The counter is a global of the process, so a count from an earlier run of the test must not
    // carry over.
    editor_wrong_answers = 0;
    constexpr int thread_count = 4;
    constexpr uint32_t calls_per_thread = 15000;
    constexpr int nested_rounds = 15000;
    {
        process_pair pair;
        ASSERT_TRUE(pair.created) << pair.error;
        // The fork comes before the reader thread is started. A forked child keeps only the
        // calling thread, and a lock held by another thread at that moment would stay locked in
        // it.
        pair.start_runner([](shm_bundle* bundle) {
            static std::atomic<uint32_t> answered{0};
            std::vector<std::thread> callers;
            serve_events(
                bundle,
                [](uint32_t id, binary_input_stream& in) {
                    if (id == answered_event) decode_message<uint32_t>(0, id, [] { return answered.load(); }, in);
                    if (id == nest_event) {
                        decode_message<uint32_t, int, uint32_t>(0, id, [](int depth, uint32_t token) {
                            return answer_nested(nest_request, depth, token, &runner_wrong_answers);
                        }, in);
                    }
                },
                [&callers] {
                    // This runs after serve_events has installed the runner side, which the
                    // threads need for sending, and just before the loop that will hand them their
                    // replies.
                    for (int t = 0; t < thread_count; ++t) {
                        callers.emplace_back([t] {
                            for (uint32_t i = 0; i < calls_per_thread; ++i) {
                                // The thread number sits above bit 24 and i stays below 15000, so
                                // no two calls expect the same sum. Thread 2 with i = 5 sends
                                // 0x02000005 and 5 and must get 0x0200000A; another call's reply
                                // would be noticed.
                                uint32_t const a = uint32_t(t) << 24 | i;
                                auto const r = send_helper<uint32_t>(add_request, 0).send_message(a, i);
                                if (!r || *r != a + i) ++runner_wrong_answers;
                                // Wrong answers are counted as well, or the editor would wait
                                // forever for the total.
                                ++answered;
                            }
                        });
                    }
                });
            // Replies are delivered by the loop that has just ended, so a caller still waiting
            // would block this join. The editor sends event 1 only after all calls are counted as
            // answered.
            for (auto& c : callers) c.join();
            return runner_wrong_answers.load() == 0 ? 0 : 1;
        });
        // The runner's threads write on "arecv"; the editor serves those on a
        // reader thread of its own here.
        std::thread reader([bundle = pair.bundle] {
            string_buffer message;
            while (shm_read(bundle->async_read_channel, &message, 10, 0)) serve_editor_request(0, message);
        });
        int wrong_results = 0;
        for (int round = 0; round < nested_rounds; ++round) {
            // Multiplying by an odd number modulo 2^32 maps different rounds to different tokens,
            // so a reply from another round is unlikely to pass for this one.
            uint32_t const token = uint32_t(round) * 2654435761u;
            auto const r = send_helper<uint32_t>(nest_event, 0).send_message(3, token);
            if (!r || *r != nested_answer(3, token)) ++wrong_results;
        }
        for (;;) {
            auto const answered = send_helper<uint32_t>(answered_event, 0).send_message();
            ASSERT_TRUE(answered.has_value());
            // The total is 4 * 15000 = 60000 calls.
            if (*answered == thread_count * calls_per_thread) break;
            sleep_in_ms(1);
        }
        send_helper<void>(shutdown_event, 0).send_message();
        EXPECT_EQ(pair.finish(), 0) << "the runner got a wrong reply";
        // The reader loops until its read fails, and poisoning is what makes it fail. It comes
        // after the runner has exited, when no request is left to serve, and before the join that
        // would otherwise hang.
        pair.bundle->poison_shm_channels();
        reader.join();
        EXPECT_EQ(wrong_results, 0);
        EXPECT_EQ(editor_wrong_answers.load(), 0);
        EXPECT_EQ(g_main_thread_wait_count, 0);
    }
    set_transport_side(nullptr);
    EXPECT_TRUE(shm_names_of_this_process().empty());
}

TEST_F(transport_pair, a_reply_for_a_wait_two_levels_out_is_kept_for_it) {
    // The runner answers out of order: the outermost call's reply comes while
    // the editor is two waits deeper, a stray reply id in between.
    pair->start_runner([](shm_bundle* bundle) {
        // Writes its parts as one raw message on the channel the editor's main thread reads while
        // it waits, which lets the script choose the order of requests and replies freely.
        auto write = [bundle](auto const&... parts) {
            binary_output_stream out;
            (out << ... << parts);
            shm_write(bundle->write_channel, out.begin, out.end - out.begin);
        };
        auto read_call = [bundle](uint32_t* reply_id) {
            string_buffer message;
            if (!shm_read(bundle->read_channel, &message, 10, 0)) return std::string("?");
            binary_input_stream in(message.data, message.data + message.length);
            uint32_t id = 0;
            std::string text;
            in >> id >> *reply_id >> text;
            return text;
        };
        uint32_t a = 0, b = 0, c = 0;
        if (read_call(&a) != "a") return 1;
        // The editor handles this note inside its wait for "a" and there sends "b"; the second
        // note does the same one level deeper with "c". After that three waits are stacked.
        write(note_request, std::string("x"));
        if (read_call(&b) != "b") return 2;
        write(note_request, std::string("y"));
        if (read_call(&c) != "c") return 3;
        // This id lies in the main thread's half but belongs to none of the three waits, so the
        // reply must be dropped without disturbing them.
        write(uint32_t(0), uint32_t(0x7000), std::string("stray"));
        // Arrives while the editor is waiting for "C". It must be stored for the outermost wait,
        // because no second copy is sent.
        write(uint32_t(0), a, std::string("A"));
        write(uint32_t(0), c, std::string("C"));
        write(uint32_t(0), b, std::string("B"));
        return 0;
    });
    std::vector<std::string> answers;
    editor.handler = [&answers](uint64_t, string_buffer const& message) {
        binary_input_stream in(message.data + 4, message.data + message.length);
        decode_message<void, std::string>(0, note_request, [&answers](std::string const& note) {
            std::string const call = note == "x" ? "b" : "c";
            int const depth = g_main_thread_wait_count;
            answers.push_back(send_helper<std::string>(echo_event, 0).send_message(call).value_or("?"));
            // The nested call must leave the count of waits as it found it, whatever replies for
            // other levels came in meanwhile.
            EXPECT_EQ(g_main_thread_wait_count, depth);
        }, in);
    };
    auto const outer = send_helper<std::string>(echo_event, 0).send_message(std::string("a"));
    EXPECT_EQ(outer, "A");
    // The handler for "y" runs inside the call made for "x", so "C" is pushed before "B".
    EXPECT_EQ(answers, (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(pair->finish(), 0);
}

TEST_F(transport_pair, malformed_replies_and_messages_are_refused_with_a_log_line) {
    pair->start_runner([](shm_bundle* bundle) {
        string_buffer message;
        for (int call = 0; call < 2; ++call) {
            if (!shm_read(bundle->read_channel, &message, 10, 0)) return 1;
            uint32_t reply_id = 0;
            // The reply id follows the 4 bytes of the event id.
            std::memcpy(&reply_id, message.data + 4, 4);
            binary_output_stream out;
            if (call == 0) {
                // A bare two bytes, then a reply whose string runs past its end.
                shm_write(bundle->write_channel, "\1\2", 2);
                // The string claims 10 bytes but only 4 follow: + binds tighter than <<, and 'a' +
                // 0 is an int.
                out << uint32_t(0) << reply_id << uint32_t(10) << 'a' + 0;
            } else {
                // Trailing bytes behind the result.
                out << uint32_t(0) << reply_id << std::string("ok") << uint32_t(7);
            }
            shm_write(bundle->write_channel, out.begin, out.end - out.begin);
        }
        return 0;
    });
    test_support::log_lines log;
    // A refused reply ends the wait with the zero value, an empty string, rather than with no
    // value, which is kept for a call that was not sent.
    EXPECT_EQ(send_helper<std::string>(echo_event, 0).send_message(std::string("a")), "");
    EXPECT_EQ(send_helper<std::string>(echo_event, 0).send_message(std::string("b")), "");
    // One line each for the two-byte message, the string that is too short and the trailing
    // number.
    EXPECT_EQ(log.containing("plugin transport: refused a malformed").size(), 3u);
    EXPECT_EQ(pair->finish(), 0);
}

TEST_F(transport_pair, a_malformed_call_is_answered_with_the_zero_value_without_running_its_handler) {
    pair->start_runner([](shm_bundle* bundle) {
        // Request 101 announces two numbers and brings one.
        binary_output_stream out;
        out << add_request << uint32_t(5) << uint32_t(1);
        shm_write(bundle->write_channel, out.begin, out.end - out.begin);
        string_buffer reply;
        if (!shm_read(bundle->read_channel, &reply, 10, 0)) return 1;
        binary_input_stream in(reply.data, reply.data + reply.length);
        // zero and result start at 1, so a read that fails to fill them cannot look like the
        // expected zeros.
        uint32_t zero = 1, reply_id = 0, result = 1;
        in >> zero >> reply_id >> result;
        return zero == 0 && reply_id == 5 && result == 0 && in.ok() && in.cur == in.end ? 0 : 2;
    });
    bool ran = false;
    test_support::log_lines log;
    string_buffer message;
    ASSERT_TRUE(shm_read(pair->bundle->read_channel, &message, 10, 0));
    binary_input_stream in(message.data + 4, message.data + message.length);
    decode_message<uint32_t, uint32_t, uint32_t>(0, add_request, [&ran](uint32_t, uint32_t) {
        ran = true;
        // A result other than 0, so the runner could tell a handler that ran from the zero value.
        return 3u;
    }, in);
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.containing("refused a malformed call (message 101)").size(), 1u);
    EXPECT_EQ(pair->finish(), 0);
}

TEST(transport_pair_threads, poisoning_from_another_thread_wakes_the_blocked_waiters) {
    transport_testing::remove_names_left_by_an_earlier_process();
    {
        process_pair pair;
        // On the runner side a plug-in thread waits for a request the editor
        // never answers until the main thread poisons the bundle.
        pair.start_runner([](shm_bundle* bundle) {
            test_runner_side side;
            side.handler = [](uint32_t, string_buffer const&) {};
            set_transport_side(&side);
            std::optional<uint32_t> during;
            std::thread caller([&during] { during = send_helper<uint32_t>(silent_request, 0).send_message(); });
            // The request on "arecv" tells the editor it is there; the editor
            // answers with event 1 once it has read it.
            string_buffer message;
            // Once event 1 is here the editor has read the request, so the other thread's call has
            // really been sent before the poisoning.
            if (!shm_read(bundle->read_channel, &message, 10, 0)) return 1;
            bundle->poison_shm_channels();
            caller.join();
            // A call already waiting comes back with the zero value; one begun after the
            // poisoning, as in the next check, has no value at all.
            if (!during || *during != 0) return 2;
            if (send_helper<uint32_t>(silent_request, 0).send_message().has_value()) return 3;
            return 0;
        });
        test_editor_side editor;
        editor.handler = [](uint64_t, string_buffer const&) {};
        set_transport_side(&editor);
        string_buffer request;
        ASSERT_TRUE(shm_read(pair.bundle->async_read_channel, &request, 10, 0));
        EXPECT_EQ(message_id_of(request), silent_request);
        send_helper<void>(shutdown_event, 0).send_message();
        EXPECT_EQ(pair.finish(), 0);

        // The editor's main thread waits for an event the runner, now gone,
        // never answers; another thread poisons.
        std::thread poisoner([&editor, bundle = pair.bundle] {
            while (editor.reads_started.load() == 0) sleep_in_ms(1);
            // Poisoning before the wait has begun would get the call refused at sending, and the
            // result would be no value instead of the empty string expected below.
            bundle->poison_shm_channels();
        });
        auto const waited = send_helper<std::string>(silent_event, 0).send_message(std::string("?"));
        poisoner.join();
        EXPECT_EQ(waited, "");
        EXPECT_EQ(g_main_thread_wait_count, 0);
        EXPECT_FALSE(send_helper<std::string>(echo_event, 0).send_message(std::string("late")).has_value());
        set_transport_side(nullptr);
    }
    EXPECT_TRUE(shm_names_of_this_process().empty());
}

// Threads that keep calling while the bundle is poisoned all come back:
// a call registered just after the waits were failed must find its write
// refused, not wait for a reply that never comes.
TEST(transport_pair_threads, calls_racing_the_poisoning_all_return) {
    transport_testing::remove_names_left_by_an_earlier_process();
    {
        process_pair pair;
        pair.start_runner([](shm_bundle* bundle) {
            test_runner_side side;
            side.handler = [](uint32_t, string_buffer const&) {};
            set_transport_side(&side);
            std::atomic<int> returned{0};
            std::vector<std::thread> callers;
            for (int i = 0; i < 8; ++i) {
                callers.emplace_back([&returned] {
                    // A wait broken by the poisoning returns an optional holding 0, which counts
                    // as true, so the thread calls once more and stops when that call is refused.
                    while (send_helper<uint32_t>(silent_request, 0).send_message()) {
                    }
                    ++returned;
                });
            }
            // Gives the threads time to get into their calls, so that the poisoning meets them
            // there.
            sleep_in_ms(20);
            bundle->poison_shm_channels();
            for (int waited = 0; returned.load() < 8 && waited < 10000; ++waited) sleep_in_ms(1);
            // A stuck thread could never be joined, so the process leaves at once with status 4
            // after about ten seconds of polling.
            if (returned.load() < 8) _exit(4);
            for (std::thread& caller : callers) caller.join();
            return 0;
        });
        EXPECT_EQ(pair.finish(), 0);
    }
    EXPECT_TRUE(shm_names_of_this_process().empty());
}

TEST(runner_channels, names_left_behind_by_a_dead_editor_do_not_stop_creation) {
    transport_testing::remove_names_left_by_an_earlier_process();
    shm_bundle::config(2);
    std::string const suffix = transport_testing::fresh_suffix();
    std::string error;
    // The first bundle plays an editor of the same pid that died without
    // cleaning up: its names stay, its objects are dropped.
    ASSERT_TRUE(create_runner_channels(shm_bundle::init(0), unsigned(getpid()), suffix, &error)) << error;
    EXPECT_EQ(shm_names_of_this_process().size(), 9u);
    // Same process id and suffix, hence the same names as the first bundle's, which still exist at
    // this point.
    ASSERT_TRUE(create_runner_channels(shm_bundle::init(1), unsigned(getpid()), suffix, &error)) << error;
    destroy_runner_channels(shm_bundle::fetch(1), unsigned(getpid()), suffix);
    EXPECT_TRUE(shm_names_of_this_process().empty());
    // The first bundle's channels are closed by hand, since only the second went through
    // destroy_runner_channels. Removing a shared memory name does not unmap the objects already
    // open.
    for (shm_channel* c : {shm_bundle::fetch(0)->write_channel, shm_bundle::fetch(0)->read_channel,
                           shm_bundle::fetch(0)->async_read_channel}) {
        close_shm_channel(c);
    }
}

TEST(runner_channels, a_runner_opens_only_channels_of_an_editor_pid) {
    shm_bundle::config(1);
    std::string error;
    // Each text fails on one character or on being empty; "12a" shows that digits at the front are
    // not enough.
    for (char const* pid : {"", "12a", "../1", "1/2"}) {
        EXPECT_FALSE(open_runner_channels(shm_bundle::init(0), pid, "-3.14", &error)) << pid;
    }
    EXPECT_EQ(error, "Invalid process id");
    // This process id passes the check of its form, so the refusal comes from there being no
    // channels with that suffix.
    EXPECT_FALSE(open_runner_channels(shm_bundle::init(0), std::to_string(getpid()), "-absent", &error));
    EXPECT_EQ(shm_bundle::fetch(0)->write_channel, nullptr);
}

TEST(runner_channels, a_runner_removes_every_name_even_when_one_channel_is_missing) {
    transport_testing::remove_names_left_by_an_earlier_process();
    shm_bundle::config(2);
    std::string const suffix = transport_testing::fresh_suffix();
    std::string const pid = std::to_string(getpid());
    std::string error;
    shm_bundle* editor = shm_bundle::init(1);
    ASSERT_TRUE(create_runner_channels(editor, unsigned(getpid()), suffix, &error)) << error;
    // Takes one name away before the runner side opens, so the opening must fail part way and
    // still remove the others it is responsible for.
    unlink_shared_memory(runner_channel_name("recv", pid, suffix).c_str());
    EXPECT_FALSE(open_runner_channels(shm_bundle::init(0), pid, suffix, &error));
    EXPECT_EQ(shm_bundle::fetch(0)->read_channel, nullptr);
    for (std::string const& name : shm_names_of_this_process()) {
        EXPECT_EQ(name.find("corv_send"), std::string::npos) << name;
        EXPECT_EQ(name.find("corv_arecv"), std::string::npos) << name;
    }
    // Also copes with names that are already gone, and clears whatever the failed opening left.
    destroy_runner_channels(editor, unsigned(getpid()), suffix);
    EXPECT_TRUE(shm_names_of_this_process().empty());
}

}  // namespace
