// Named notifications reach the handlers of their name on the main thread,
// also when posted from another thread.

#include "core/named_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/thread.h"
#include "tests/core/run_queue_until.h"

namespace {

struct received {
    std::string name;
    std::string file;
    bool on_main_thread = false;
};

struct NamedNotificationsTest : ::testing::Test {
    ~NamedNotificationsTest() override {
        named_notifications::instance().remove_handlers(&first);
        named_notifications::instance().remove_handlers(&second);
    }

    void listen(std::vector<received>* into, char const* name) {
        named_notifications::instance().add_handler(name, into, [into, name](value const& v) {
            received r{name, std::string(), is_main_thread()};
            v.get_member("file", &r.file);
            into->push_back(r);
        });
    }

    static value file_argument(std::string const& path) {
        value_map map;
        map["file"] = value(path);
        return value(std::move(map));
    }

    std::vector<received> first;
    std::vector<received> second;
};

void* post_from_thread(void*) {
    post_notification("did_write_file", NamedNotificationsTest::file_argument("/from/thread"));
    return nullptr;
}

// The fixture again, under the name that labels its tests as threaded.
using NamedNotificationsThreads = NamedNotificationsTest;

TEST_F(NamedNotificationsThreads, a_post_from_another_thread_is_delivered_on_the_main_thread) {
    listen(&first, "did_write_file");
    listen(&second, "other_name");
    thread_handle const thread = create_thread(&post_from_thread, nullptr);
    ASSERT_NE(thread, 0u);
    ASSERT_TRUE(join_thread(thread));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !first.empty(); }));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].file, "/from/thread");
    EXPECT_TRUE(first[0].on_main_thread);
    EXPECT_TRUE(second.empty());
}

TEST_F(NamedNotificationsTest, removed_handlers_are_not_called_even_by_a_pending_post) {
    listen(&first, "did_write_file");
    listen(&second, "did_write_file");
    post_notification("did_write_file", file_argument("/a"));
    named_notifications::instance().remove_handlers(&first);
    post_notification("did_write_file", file_argument("/b"));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return second.size() == 2; }));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second[0].file, "/a");
    EXPECT_EQ(second[1].file, "/b");
}

}  // namespace
