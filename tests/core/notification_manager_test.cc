/*
 * Follows an error from show_error to its two ends: a log line written for every call, and a
 * message box posted to the main queue unless the manager is muted, has no box function or sees a
 * recent repeat. The fixture supplies a recording log listener, a box function that stores its
 * text and a clock that tests move by hand. Boxes appear once run_main_queue is called, so tests
 * can look at the state before and after. The remaining tests cover the status text and the
 * ownership of the installed manager.
 */
#include "core/notification_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/thread.h"
#include "tests/core/recording_log_listener.h"
#include "tests/core/run_main_queue.h"

namespace {

// The message box and the clock are plain functions, so their state is
// file-wide; each test starts it afresh.
std::vector<std::string> shown_boxes;
std::atomic<int> boxes_off_main_thread{0};
// Atomic because show_error may read the clock on several threads at once in the threaded test.
std::atomic<int64_t> fake_now{0};

void record_message_box(std::string const& text) {
    if (!is_main_thread()) boxes_off_main_thread.fetch_add(1);
    shown_boxes.push_back(text);
}

int64_t fake_clock() { return fake_now.load(); }

class notification_manager_test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(is_main_thread());
        run_main_queue();  // nothing of earlier tests may count here
        shown_boxes.clear();
        boxes_off_main_thread = 0;
        // Time stands still from here unless a test moves it, so the gap between two reports is
        // exact.
        fake_now = 1'000'000;
    }
    void TearDown() override { run_main_queue(); }

    // Also checks the source location of each recorded line, so tests that compare the log cover
    // that as well.
    std::vector<std::string> logged_errors() {
        std::vector<std::string> out;
        for (auto const& line : recorder.lines()) {
            EXPECT_EQ(line.function, "");
            EXPECT_EQ(line.file, "");
            EXPECT_EQ(line.line, 0);
            out.push_back(line.text);
        }
        return out;
    }

    // The order of the members matters: registration points to recorder and so must be destroyed
    // before it, and manager, declared last, goes first.
    recording_log_listener recorder;
    scoped_log_listener registration{&recorder};
    NotificationManager manager{false, record_message_box, fake_clock};
};

TEST_F(notification_manager_test, a_repeat_within_2000_ms_is_logged_but_shown_once) {
    manager.show_error("Unable to save a.txt");
    // One millisecond short of the window; at 2000 the text would be shown again, as the table in
    // the next test has it.
    fake_now += 1999;
    manager.show_error("Unable to save a.txt");
    EXPECT_TRUE(shown_boxes.empty()) << "shown only when the main queue runs";
    run_main_queue();
    EXPECT_EQ(shown_boxes, std::vector<std::string>{"Unable to save a.txt"});
    EXPECT_EQ(logged_errors(), (std::vector<std::string>{"error: Unable to save a.txt", "error: Unable to save a.txt"}));
    EXPECT_EQ(boxes_off_main_thread.load(), 0);
}

// The repeat window runs from when the text was last shown; a dropped repeat
// does not move it, and any other text is shown at once and opens its own.
TEST_F(notification_manager_test, repeat_window_follows_the_last_shown_text) {
    struct report {
        int64_t at_ms;
        char const* text;
        bool shown;
    };
    // A at 1000 is dropped, yet A at 2000 is shown because it counts from 0, not from 1000. A at
    // 3999 is 1999 after the last showing and is dropped; at 4000 it is shown. B at 4001 takes
    // over as the last text, so A at 4002 is shown after just 2 ms.
    report const reports[] = {
        {0, "A", true},     {1000, "A", false}, {2000, "A", true},  {3000, "A", false}, {3999, "A", false},
        {4000, "A", true},  {4001, "B", true},  {4002, "A", true},  {4003, "B", true},  {4500, "B", false},
        {6003, "B", true},  {6004, "", true},   {6005, "", false},  {8004, "", true},
    };
    int64_t const start = fake_now;
    std::vector<std::string> expected_boxes, expected_log;
    for (auto const& r : reports) {
        fake_now = start + r.at_ms;
        manager.show_error(r.text);
        if (r.shown) expected_boxes.push_back(r.text);
        expected_log.push_back(std::string("error: ") + r.text);
    }
    // The queue runs once, after the last report, and the clock no longer moves. The expected
    // boxes can match only if each decision was made when show_error was called.
    run_main_queue();
    EXPECT_EQ(shown_boxes, expected_boxes);
    EXPECT_EQ(logged_errors(), expected_log);
}

TEST_F(notification_manager_test, a_muted_manager_only_logs_and_never_posts) {
    NotificationManager muted(true, record_message_box, fake_clock);
    muted.show_error("index worker failed");
    muted.show_error("index worker failed");
    std::vector<work_queue::due_item> posted;
    int64_t next_due = -1;
    // Taking the items out instead of running them reveals any post, even one that would show
    // nothing.
    px_main_work_queue().extract_ready_items(&posted, &next_due);
    EXPECT_TRUE(posted.empty());
    // Has work to do only if the expectation above failed; the extracted items are no longer the
    // queue's and are deleted here.
    for (auto& item : posted) delete item.second;
    EXPECT_EQ(logged_errors(), (std::vector<std::string>{"error: index worker failed", "error: index worker failed"}));
    EXPECT_TRUE(shown_boxes.empty());
}

TEST_F(notification_manager_test, without_a_message_box_errors_are_only_logged) {
    NotificationManager headless(false);
    headless.show_error("no display");
    run_main_queue();
    EXPECT_TRUE(shown_boxes.empty());
    EXPECT_EQ(logged_errors(), std::vector<std::string>{"error: no display"});
}

TEST_F(notification_manager_test, the_posted_box_keeps_its_own_copy_of_the_text) {
    auto* short_lived = new NotificationManager(false, record_message_box, fake_clock);
    std::string text(200, 'x');
    short_lived->show_error(text);
    // The box is still pending here, so it may refer neither to the manager nor to the caller's
    // string. Overwriting that string with the same length reuses its memory, and a box that kept
    // a reference would show y.
    delete short_lived;
    text.assign(200, 'y');
    run_main_queue();
    EXPECT_EQ(shown_boxes, std::vector<std::string>{std::string(200, 'x')});
}

// The fixture again, under the name that labels its tests as threaded.
using notification_manager_threads = notification_manager_test;

// Errors from many threads at one instant: each is logged, one box per
// distinct text, every box shown on the main thread.
TEST_F(notification_manager_threads, errors_from_many_threads_show_one_box_per_text) {
    constexpr int thread_count = 4, per_thread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([this] {
            // The fake clock does not move, so whichever call comes first opens the window and the
            // other 199 are repeats at a distance of 0 ms.
            for (int i = 0; i < per_thread; ++i) manager.show_error("disk full");
        });
    }
    // Joined before the queue runs, so every post that the threads made is already waiting in it.
    for (auto& thread : threads) thread.join();
    run_main_queue();
    EXPECT_EQ(shown_boxes, std::vector<std::string>{"disk full"});
    EXPECT_EQ(boxes_off_main_thread.load(), 0);
    EXPECT_EQ(logged_errors(), std::vector<std::string>(thread_count * per_thread, "error: disk full"));
}

TEST(notification_manager_status, is_stored_and_passed_to_the_callback) {
    NotificationManager manager(false);
    manager.set_status("Line 3, Column 7");
    EXPECT_EQ(manager.current_status(), "Line 3, Column 7");

    std::vector<std::string> seen;
    manager.set_status_callback([&seen](std::string const& text) { seen.push_back(text); });
    manager.set_status("Saved");
    manager.clear_status();
    // The status set before the callback was installed is missing here: installing a callback does
    // not replay the current text. Clearing, on the other hand, does reach it.
    EXPECT_EQ(seen, (std::vector<std::string>{"Saved", ""}));
    EXPECT_EQ(manager.current_status(), "");

    std::string replaced;
    manager.set_status_callback([&replaced](std::string const& text) { replaced = text; });
    manager.set_status("Indexing");
    EXPECT_EQ(replaced, "Indexing");
    // Still 2, so the second callback took the place of the first and was not added beside it.
    EXPECT_EQ(seen.size(), 2u);
}

TEST(notification_manager_instance, is_installed_read_and_destroyed) {
    ASSERT_FALSE(has_notification_manager());
    EXPECT_EQ(notification_manager(), nullptr);

    // Counts its destructions in an int that outlives it, so the count can be read after the
    // object is gone.
    struct counted_manager : NotificationManager {
        explicit counted_manager(int* destroyed) : NotificationManager(true), destroyed(destroyed) {}
        ~counted_manager() override { ++*destroyed; }
        int* destroyed;
    };
    int destroyed = 0;
    auto* installed = new counted_manager(&destroyed);
    // Ownership passes to the installed slot: destroy_notification_manager deletes the object, and
    // the test itself never does.
    set_notification_manager(installed);
    EXPECT_TRUE(has_notification_manager());
    EXPECT_EQ(notification_manager(), installed);

    destroy_notification_manager();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(has_notification_manager());
    EXPECT_EQ(notification_manager(), nullptr);
    // With nothing installed a further call does nothing; the count stays at 1.
    destroy_notification_manager();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace

namespace {

TEST_F(notification_manager_test, the_start_up_instance_shows_errors_and_replaces_an_earlier_one) {
    struct counted_manager : NotificationManager {
        explicit counted_manager(int* destroyed) : NotificationManager(true), destroyed(destroyed) {}
        ~counted_manager() override { ++*destroyed; }
        int* destroyed;
    };
    int destroyed = 0;
    set_notification_manager(new counted_manager(&destroyed));
    NotificationManager* created = create_notification_manager(record_message_box);
    // The earlier manager is deleted as part of creating the new one, not when the test ends.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(notification_manager(), created);
    created->show_error("from start-up");
    run_main_queue();
    EXPECT_EQ(shown_boxes, std::vector<std::string>{"from start-up"}) << "not muted";
    // Leaves no manager installed, which the instance test above requires at its start if it
    // happens to run later.
    destroy_notification_manager();
}

}  // namespace
