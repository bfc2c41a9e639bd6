// Named notifications: synchronous posts reach the callbacks of their name
// in registration order; later posts arrive on the main thread, also when
// posted from another thread.

#include "core/named_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/thread.h"
#include "tests/core/run_queue_until.h"

namespace {

// What one callback saw when it ran; file stays empty when the post carried null.
struct received {
    std::string who;
    void* data = nullptr;
    std::string file;
    bool on_main_thread = false;
};

struct NamedNotificationsTest : ::testing::Test {
    // The callbacks write into first and second. A destructor's body runs before the members are
    // destroyed, so the listeners are gone before their vectors are.
    ~NamedNotificationsTest() override {
        remove_notification_listeners(&first);
        remove_notification_listeners(&second);
    }

    // Records into `into` under the owner `into`.
    static void listen(std::vector<received>* into, char const* name, std::string who) {
        // The vector's address is both the owner key and the destination, so removing &first stops
        // whatever listen made for first. who is captured by copy because the parameter is gone
        // when a post comes.
        add_notification_listener(into, name, [into, who](void* data) {
            received r{who, data, std::string(), is_main_thread()};
            if (data) static_cast<value const*>(data)->get_member("file", &r.file);
            into->push_back(r);
        });
    }

    // Static and public, so that the free function post_from_thread can use it too.
    static value file_argument(std::string const& path) {
        value_map map;
        map["file"] = value(path);
        return value(std::move(map));
    }

    std::vector<received> first;
    std::vector<received> second;
};

TEST_F(NamedNotificationsTest, callbacks_run_at_once_in_registration_order_with_the_same_data) {
    listen(&first, "nn_order", "a");
    listen(&second, "nn_order", "b");
    listen(&first, "nn_order", "c");
    int payload = 0;
    post_notification("nn_order", &payload);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].who, "a");
    EXPECT_EQ(first[1].who, "c");
    EXPECT_EQ(first[0].data, &payload);
    EXPECT_EQ(second[0].data, &payload);
    EXPECT_EQ(first[1].data, &payload);
}

TEST_F(NamedNotificationsTest, removing_an_owner_silences_it_under_every_name_and_spares_others) {
    listen(&first, "nn_one", "first one");
    listen(&first, "nn_two", "first two");
    listen(&second, "nn_one", "second one");
    listen(&second, "nn_two", "second two");
    remove_notification_listeners(&first);
    post_notification("nn_one", nullptr);
    post_notification("nn_two", nullptr);
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].who, "second one");
    EXPECT_EQ(second[1].who, "second two");
}

TEST_F(NamedNotificationsTest, a_callback_registered_during_a_post_is_reached_in_the_same_post) {
    add_notification_listener(&first, "nn_grow", [this](void*) {
        first.emplace_back().who = "grower";
        // The size is 1 only on the grower's first call, so the listener is added once. The post
        // under way has to notice an entry appended while it goes through the callbacks.
        if (first.size() == 1) listen(&second, "nn_grow", "added");
    });
    post_notification("nn_grow", nullptr);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].who, "added");
}

TEST_F(NamedNotificationsTest, a_callback_may_remove_its_own_owner_while_it_runs) {
    add_notification_listener(&first, "nn_self", [this](void*) {
        // The callback still uses its captured this after its registration is gone, so the
        // callable must stay alive until it returns.
        remove_notification_listeners(&first);
        first.emplace_back().who = "removed itself";
    });
    listen(&second, "nn_self", "after");
    post_notification("nn_self", nullptr);
    post_notification("nn_self", nullptr);
    EXPECT_EQ(first.size(), 1u);
    // One or two entries are both accepted here: the post during which the removal happens may or
    // may not reach the next callback.
    EXPECT_FALSE(second.empty());
}

void* post_from_thread(void*) {
    post_notification_later("did_write_file", NamedNotificationsTest::file_argument("/from/thread"));
    return nullptr;
}

// The fixture again, under the name that labels its tests as threaded.
using NamedNotificationsThreads = NamedNotificationsTest;

TEST_F(NamedNotificationsThreads, a_later_post_from_another_thread_is_delivered_on_the_main_thread) {
    listen(&first, "did_write_file", "writer");
    listen(&second, "other_name", "other");
    thread_handle const thread = create_thread(&post_from_thread, nullptr);
    ASSERT_NE(thread, 0u);
    ASSERT_TRUE(join_thread(thread));
    // The join guarantees that the post has been made, so an empty vector shows that posting alone
    // runs no callback.
    EXPECT_TRUE(first.empty()) << "nothing runs before the main queue does";
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !first.empty(); }));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].file, "/from/thread");
    EXPECT_TRUE(first[0].on_main_thread);
    EXPECT_TRUE(second.empty());
}

TEST_F(NamedNotificationsTest, removed_callbacks_are_not_called_even_by_a_pending_later_post) {
    listen(&first, "did_write_file", "first");
    listen(&second, "did_write_file", "second");
    // "/a" is posted while both owners are registered, "/b" after first has been removed. Neither
    // may reach first, so being registered at the time of posting is not enough.
    post_notification_later("did_write_file", file_argument("/a"));
    remove_notification_listeners(&first);
    post_notification_later("did_write_file", file_argument("/b"));
    // first was registered ahead of second, so once second holds both posts, a callback still
    // registered for first would have run as well.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return second.size() == 2; }));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second[0].file, "/a");
    EXPECT_EQ(second[1].file, "/b");
}

}  // namespace
