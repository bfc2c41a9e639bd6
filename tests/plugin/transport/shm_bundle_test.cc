/*
 * Checks the bookkeeping behind replies and the choice of channel, within one process and without
 * real channels. Reply ids come from two counters, the upper half being for threads other than the
 * main one, and only those threads' calls enter the bundle's waiting list.
 */
#include "plugin/transport/shm_bundle.h"

#include <gtest/gtest.h>

#include <thread>

#include "plugin/transport/runner_transport_side.h"

namespace {

TEST(reply_ids, the_two_counters_wrap_inside_their_own_halves_and_never_give_0) {
    // Each counter restarts when the last value lies outside its half or at its end: after
    // 0x7FFFFFFF the main counter gives 1, since one more would be a thread id, and the thread
    // counter gives 0x80000000.
    struct {
        uint32_t last;
        uint32_t main_next;
        uint32_t thread_next;
    } const cases[] = {
        {0, 1, 0x80000000u},
        {1, 2, 0x80000000u},
        {0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u},
        {0x7FFFFFFFu, 1, 0x80000000u},
        {0x80000000u, 1, 0x80000001u},
        {0xFFFFFFFEu, 1, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 1, 0x80000000u},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(next_main_reply_id(c.last), c.main_next) << c.last;
        EXPECT_EQ(next_thread_reply_id(c.last), c.thread_next) << c.last;
        EXPECT_FALSE(is_thread_reply_id(c.main_next));
        EXPECT_TRUE(is_thread_reply_id(c.thread_next));
    }
}

TEST(shm_bundle_threads, a_thread_call_is_registered_and_a_main_thread_call_is_not) {
    shm_bundle::config(1);
    shm_bundle* bundle = shm_bundle::init(0);
    EXPECT_EQ(bundle->index, 0u);
    reply_entry main_entry;
    bundle->setup_reply_entry(&main_entry, 7);
    EXPECT_EQ(main_entry.reply_id, 1u);
    EXPECT_TRUE(bundle->waiting.empty());
    reply_entry first, second;
    std::thread([&] {
        bundle->setup_reply_entry(&first, 8);
        bundle->setup_reply_entry(&second, 9);
        // The withdrawn entry keeps its id, so the reply sent to it below finds nobody waiting and
        // must leave its state alone.
        bundle->deregister_reply_entry(&first);
    }).join();
    EXPECT_EQ(first.reply_id, 0x80000000u);
    EXPECT_EQ(second.reply_id, 0x80000001u);
    ASSERT_EQ(bundle->waiting.size(), 1u);
    // A reply for the withdrawn entry is dropped; the other's is delivered.
    bundle->recv_reply(first.reply_id, "x");
    EXPECT_EQ(first.state, reply_waiting);
    bundle->recv_reply(second.reply_id, "yz");
    EXPECT_EQ(second.state, reply_received);
    EXPECT_EQ(second.reply.str(), "yz");
    EXPECT_TRUE(second.signal->try_wait());
    EXPECT_TRUE(bundle->waiting.empty());
}

TEST(runner_channel_choice, the_editor_waits_for_every_event_but_the_void_ones) {
    for (uint32_t id = 0; id < 80; ++id) {
        bool const is_void = id < 4 || id == 40 || id == 43 || id == 44 || id == 47 || id > 71;
        EXPECT_EQ(is_app_blocking_while_sending(id), !is_void) << id;
    }
}

TEST(runner_channel_choice_threads, requests_go_on_recv_only_from_the_main_thread_while_it_serves_a_blocking_event) {
    // These addresses are only compared, never followed, so no channel has to exist.
    shm_bundle bundle;
    auto* recv = reinterpret_cast<shm_channel*>(0x10);
    auto* arecv = reinterpret_cast<shm_channel*>(0x20);
    bundle.write_channel = recv;
    bundle.async_write_channel = arecv;
    EXPECT_EQ(send_channel(&bundle), arecv);
    g_is_main_thread_blocking = true;
    EXPECT_EQ(send_channel(&bundle), recv);
    shm_channel* from_thread = nullptr;
    // The flag is still true here, so the answer depends on the calling thread as well as on the
    // flag.
    std::thread([&] { from_thread = send_channel(&bundle); }).join();
    EXPECT_EQ(from_thread, arecv);
    // Reset by hand, because the flag would otherwise stay set for later tests in this process.
    g_is_main_thread_blocking = false;
}

}  // namespace
