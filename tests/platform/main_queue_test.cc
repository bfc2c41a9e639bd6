// The main work queue on the real GLib loop, after a headless px_init (no
// display needed): wake-ups through the pipe, due-time order, the one armed
// timeout, cancellable timeouts, deferred callbacks and the update pass.

#include <glib.h>
#include <sys/ioctl.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/main_thread_queue.h"
#include "core/ref_counted.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "platform/main_loop.h"
#include "platform/pipe_work_queue_runner.h"
#include "platform/px_init.h"
#include "platform/px_window_list.h"
#include "platform/px_window_record.h"
#include "tests/platform/headless_platform.h"
#include "tests/platform/idle_window_handler.h"

namespace {

// The initialiser is wanted for its side effect: it registers the environment before main runs, so
// that SetUp starts the platform ahead of the first test. gtest owns and deletes the object.
[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

// FIONREAD reports the unread bytes without taking them, so a wake-up stays in place for the loop.
// If the call fails the result stays -1, which matches neither 0 nor 1.
int bytes_in_wakeup_pipe() {
    int bytes = -1;
    ioctl(main_queue_runner()->read_end(), FIONREAD, &bytes);
    return bytes;
}

// Lets every outstanding wake-up and the update pass go by.
void settle() {
    // The wake-ups are waited for first, since handling them can make further sources ready; the
    // loop below then turns until an iteration dispatches nothing. A timeout that is not yet due
    // does not keep it going.
    ASSERT_TRUE(run_loop_until([] { return main_queue_runner()->pending_wakeups() == 0; }));
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

TEST(main_queue_threads, a_burst_from_a_worker_writes_one_byte_and_runs_in_posting_order) {
    settle();
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) px_run_on_main_thread([&ran, i] { ran.push_back(i); }, 0);
    });
    // The loop does not turn while the worker posts, so after the join all 1000 items are counted
    // but none has run. One byte in the pipe stands for them all.
    worker.join();
    EXPECT_EQ(bytes_in_wakeup_pipe(), 1);
    EXPECT_EQ(main_queue_runner()->pending_wakeups(), 1000);
    // Waits for the counter as well as the items, so that the pipe can be checked for emptiness
    // afterwards. The vector needs no lock, as only callbacks on the main thread write to it.
    ASSERT_TRUE(run_loop_until([&] { return ran.size() == 1000 && main_queue_runner()->pending_wakeups() == 0; }));
    std::vector<int> expected(1000);
    for (int i = 0; i < 1000; ++i) expected[i] = i;
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(bytes_in_wakeup_pipe(), 0);
}

TEST(main_queue, immediate_items_overtake_overdue_timed_ones_in_one_batch) {
    settle();
    std::string ran;
    px_run_on_main_thread([&] { ran += "a"; }, 1);
    px_run_on_main_thread([&] { ran += "b"; }, 1);
    // Makes both 1 ms items overdue before the third is posted, so that all three are ready for
    // the same batch.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    px_run_on_main_thread([&] { ran += "c"; }, 0);
    // Runs the batch directly instead of through the loop. The item without a delay comes first
    // though posted last, then the two timed ones in order, hence "cab".
    run_main_thread_queue();
    EXPECT_EQ(ran, "cab");
    settle();
}

TEST(main_queue, a_delayed_item_arms_one_timeout_for_its_due_time) {
    settle();
    bool ran = false;
    px_run_on_main_thread([&] { ran = true; }, 500);
    // The post only wakes the loop; once that wake-up has been handled, the timeout can be looked
    // up.
    ASSERT_TRUE(run_loop_until([] { return main_queue_runner()->pending_wakeups() == 0; }));
    guint const armed = main_queue_timeout_source();
    ASSERT_NE(armed, 0u);
    GSource* source = g_main_context_find_source_by_id(nullptr, armed);
    ASSERT_NE(source, nullptr);
    // The ready time is an absolute monotonic time in microseconds, so subtracting the present
    // time leaves the remaining wait. For 500 ms that is at most 500000, with 1 ms allowed on top;
    // the lower bound lets nearly 200 ms pass on a slow machine.
    gint64 const wait_us = g_source_get_ready_time(source) - g_get_monotonic_time();
    EXPECT_LE(wait_us, 501000);
    EXPECT_GT(wait_us, 300000);
    EXPECT_FALSE(ran);
    ASSERT_TRUE(run_loop_until([&] { return ran; }));
    EXPECT_EQ(main_queue_timeout_source(), 0u);
}

TEST(main_queue, a_cancelled_timeout_never_runs_and_its_handle_is_freed) {
    settle();
    struct tracked {
        bool* destroyed;
        explicit tracked(bool* destroyed) : destroyed(destroyed) {}
        // The moved-from object gives up its pointer, so only the last owner sets the flag.
        // Otherwise the temporaries destroyed while the callback is handed over would set it at
        // once.
        tracked(tracked&& other) noexcept : destroyed(std::exchange(other.destroyed, nullptr)) {}
        ~tracked() {
            if (destroyed) *destroyed = true;
        }
    };
    bool ran = false, destroyed = false, later_ran = false;
    SP<px_timeout_work_proxy> timeout = px_set_timeout([&ran, t = tracked(&destroyed)] { ran = true; }, 20);
    weak_ref<px_timeout_work_proxy> handle(timeout);
    px_cancel_timeout(timeout);
    px_cancel_timeout(timeout);  // twice changes nothing
    timeout.reset();
    EXPECT_TRUE(handle.resolve()) << "the queued item still holds the handle";
    // Due after the cancelled timeout, so once this item has run, the 20 ms one has had its turn
    // and its callback and handle must be gone.
    px_run_on_main_thread([&] { later_ran = true; }, 30);
    ASSERT_TRUE(run_loop_until([&] { return later_ran; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(handle.resolve());
    px_cancel_timeout(SP<px_timeout_work_proxy>());  // an empty handle changes nothing
}

TEST(main_queue, an_uncancelled_timeout_runs_once) {
    settle();
    int runs = 0;
    SP<px_timeout_work_proxy> timeout = px_set_timeout([&] { ++runs; }, 0);
    ASSERT_TRUE(run_loop_until([&] { return runs == 1; }));
    px_cancel_timeout(timeout);  // after it ran: no effect
    settle();
    EXPECT_EQ(runs, 1);
}

TEST(deferred_callbacks, a_callback_deferred_while_draining_runs_in_the_same_drain) {
    std::string ran;
    px_defer_callback([&] {
        ran += "1";
        px_defer_callback([&] { ran += "2"; });
    });
    // The first drain runs "1" and the "2" it adds, then the late "L" and "M". The ordinary
    // callback added from the late stage is left over, which gives "12LM" and then "12LMn".
    px_defer_late_callback([&] {
        ran += "L";
        px_defer_late_callback([&] { ran += "M"; });
        px_defer_callback([&] { ran += "n"; });  // waits for the next drain
    });
    drain_deferred_callbacks();
    EXPECT_EQ(ran, "12LM");
    drain_deferred_callbacks();
    EXPECT_EQ(ran, "12LMn");
}

TEST(deferred_callbacks, queue_runs_drain_them_after_the_batch) {
    settle();
    std::string ran;
    px_run_on_main_thread(
        [&] {
            ran += "item ";
            // Deferred in the middle of the item, yet it must run only after the item has
            // returned, so "rest " comes before "deferred".
            px_defer_callback([&] { ran += "deferred"; });
            ran += "rest ";
        },
        0);
    ASSERT_TRUE(run_loop_until([&] { return ran.find("deferred") != std::string::npos; }));
    EXPECT_EQ(ran, "item rest deferred");
}

// A window whose handler runs a step of the test in its update.
class scripted_handler final : public idle_window_handler {
public:
    scripted_handler(std::string name, std::string* log, std::function<void()> on_update = {})
        : name(std::move(name)), log(log), on_update(std::move(on_update)) {}
    bool handle_event(input_event const& event) override {
        *log += name + (event.kind == input_event_kind::closed ? ":closed " : ":event ");
        return true;
    }
    void update() override {
        *log += name + " ";
        // The script is moved out before it is called, so it runs in the first update only and
        // stays alive even if it closes its own window.
        if (on_update) std::exchange(on_update, nullptr)();
    }

private:
    std::string name;
    std::string* log;
    std::function<void()> on_update;
};

// Appends at the end of the list, so windows are visited in the order they were opened. The log
// must outlive the window, as the handler keeps a pointer to it.
px_window_t* open_window(std::string name, std::string* log, std::function<void()> on_update = {}) {
    auto* window = new px_window_t;
    window->handler = new scripted_handler(std::move(name), log, std::move(on_update));
    px_windows().append(window);
    return window;
}

void close_window(px_window_t* window) {
    // The window leaves the list before it is freed, so the list does not keep a pointer to a
    // freed record.
    px_windows().erase(window);
    px_window_free(window);
}

// Runs one update pass through the loop and waits for its end.
std::string run_update_pass(std::string& log) {
    // Lets passes that are already queued go by before the log is cleared, so the text returned
    // comes from the pass scheduled here.
    settle();
    log.clear();
    schedule_idle_update();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return log;
}

TEST(update_pass, visits_a_window_made_during_it) {
    std::string log;
    px_window_t* made = nullptr;
    px_window_t* a = open_window("a", &log, [&] { made = open_window("made", &log); });
    px_window_t* b = open_window("b", &log);
    EXPECT_EQ(run_update_pass(log), "a b made ");
    for (px_window_t* w : {a, b, made}) close_window(w);
}

TEST(update_pass, survives_windows_closed_during_it) {
    std::string log;
    px_window_t* a = nullptr;
    px_window_t* c = nullptr;
    // The variables are captured by reference because they are assigned only after the lambda is
    // made. Here a closes itself within its own update, and b closes c before its turn, so c never
    // appears in the log.
    a = open_window("a", &log, [&] { close_window(a); });
    px_window_t* b = open_window("b", &log, [&] { close_window(c); });
    c = open_window("c", &log);
    px_window_t* d = open_window("d", &log);
    EXPECT_EQ(run_update_pass(log), "a b d ");
    EXPECT_EQ(px_windows().size(), 2u);
    for (px_window_t* w : {b, d}) close_window(w);
}

// The event reaches b while a is updating, and b's own update follows in the same pass. A second
// pass would add another "a b " to the log.
TEST(update_pass, an_event_during_the_pass_queues_no_second_pass) {
    std::string log;
    px_window_t* b = nullptr;
    px_window_t* a = open_window("a", &log, [&] {
        input_event event;
        event.kind = input_event_kind::focus_in;
        event.window = b;
        px_deliver_event(b, event);
    });
    b = open_window("b", &log);
    EXPECT_EQ(run_update_pass(log), "a b:event b ");
    for (px_window_t* w : {a, b}) close_window(w);
}

TEST(px_window_list, a_walker_steps_over_erasures_before_and_at_it) {
    px_window_list list;
    px_window_t windows[5];
    for (px_window_t& w : windows) list.append(&w);
    std::vector<px_window_t*> seen;
    // Erasing an earlier window must not make the walk skip one, and erasing the current one must
    // lead on to its successor. Windows 0, 2 and 4 are erased, so 4 is not seen and two remain.
    for (px_window_list::walker w(list); !w.at_end(); w.next()) {
        seen.push_back(w.current());
        if (w.current() == &windows[1]) list.erase(&windows[0]);  // before it
        if (w.current() == &windows[2]) list.erase(&windows[2]);  // itself
        if (w.current() == &windows[3]) list.erase(&windows[4]);  // the last, after it
    }
    EXPECT_EQ(seen, (std::vector<px_window_t*>{&windows[0], &windows[1], &windows[2], &windows[3]}));
    EXPECT_EQ(list.size(), 2u);
}

}  // namespace
