#include "app/window/status_bar/progress_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <thread>

#include "core/main_thread_queue.h"
#include "tests/app/window/status_bar/fake_task.h"
#include "tests/core/run_queue_until.h"
#include "ui/control/ui_clock.h"

namespace {

using progress_test::fake_task;

double test_now = 0;
double test_clock() { return test_now; }

struct progress_controller_test : ::testing::Test {
    progress_controller_test() { set_ui_clock(test_clock); }
    ~progress_controller_test() override {
        run_due_items(&px_main_work_queue());
        set_ui_clock(nullptr);
    }
    SP<progress_controller> top{new progress_controller(nullptr)};
    SP<progress_controller> window{new progress_controller(top)};
};

TEST_F(progress_controller_test, fraction_is_the_mean_of_the_tasks_held_to_zero_and_one) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        std::vector<double> fractions;
        double mean;
    } const rows[] = {
        {{}, 0},          {{0.2, 0.6}, 0.4},   {{1}, 1},           {{0.25, 0.5, 0.75}, 0.5},
        {{nan, 1}, 0.5},  {{-3, 0.5}, 0.25},   {{7, 0}, 0.5},      {{std::numeric_limits<double>::infinity()}, 1},
    };
    for (row const& r : rows) {
        SP<progress_controller> c(new progress_controller(nullptr));
        std::deque<fake_task> tasks;
        for (double f : r.fractions) c->add_task(&tasks.emplace_back(f));
        EXPECT_DOUBLE_EQ(c->fraction(), r.mean) << r.fractions.size() << " tasks";
        EXPECT_FALSE(std::isnan(c->fraction()));
    }
}

TEST_F(progress_controller_test, summary_names_one_task_and_counts_several) {
    fake_task a(0.2, "Indexing Files"), b(0.6, "Other"), c(0, "Third");
    EXPECT_EQ(window->summary(), "");
    window->add_task(&a);
    EXPECT_EQ(window->summary(), "Indexing Files");
    window->add_task(&b);
    EXPECT_EQ(window->summary(), "2 tasks");
    EXPECT_DOUBLE_EQ(window->fraction(), 0.4);
    window->add_task(&c);
    EXPECT_EQ(window->summary(), "3 tasks");
    window->remove_task(&a);
    window->remove_task(&c);
    EXPECT_EQ(window->summary(), "Other");
    window->remove_task(&b);
}

TEST_F(progress_controller_test, a_windows_tasks_reach_the_application_and_leave_both) {
    fake_task a(0.2), b(0.6);
    fake_task elsewhere(1);
    SP<progress_controller> other_window(new progress_controller(top));
    int window_changes = 0, top_changes = 0;
    window->set_on_change([&] { ++window_changes; });
    top->set_on_change([&] { ++top_changes; });

    window->add_task(&a);
    other_window->add_task(&elsewhere);
    window->add_task(&b);
    EXPECT_EQ(window->tasks(), (std::vector<task_progress*>{&a, &b}));
    EXPECT_EQ(top->tasks(), (std::vector<task_progress*>{&a, &elsewhere, &b}));
    EXPECT_EQ(other_window->tasks(), (std::vector<task_progress*>{&elsewhere}));
    EXPECT_EQ(top->summary(), "3 tasks");
    EXPECT_EQ(window_changes, 2);
    EXPECT_EQ(top_changes, 3);

    window->remove_task(&a);
    EXPECT_EQ(window->tasks(), (std::vector<task_progress*>{&b}));
    EXPECT_EQ(top->tasks(), (std::vector<task_progress*>{&elsewhere, &b}));
    EXPECT_EQ(window_changes, 3);
    EXPECT_EQ(top_changes, 4);

    // Removing again, or a task never added, calls nothing.
    window->remove_task(&a);
    window->remove_task(&elsewhere);
    EXPECT_EQ(window_changes, 3);
    EXPECT_EQ(top->tasks(), (std::vector<task_progress*>{&b}));
    EXPECT_EQ(top_changes, 5);  // the top controller did hold `elsewhere`
    window->remove_task(&b);
    EXPECT_TRUE(top->tasks().empty());
}

TEST_F(progress_controller_test, elapsed_counts_from_when_the_list_last_became_busy) {
    fake_task a, b;
    test_now = 100;
    window->add_task(&a);
    test_now = 103;
    window->add_task(&b);
    test_now = 104.5;
    EXPECT_DOUBLE_EQ(window->elapsed(), 4.5);
    window->remove_task(&a);
    window->remove_task(&b);
    test_now = 200;
    window->add_task(&a);
    test_now = 201;
    EXPECT_DOUBLE_EQ(window->elapsed(), 1);
    EXPECT_DOUBLE_EQ(top->elapsed(), 1);
    window->remove_task(&a);
}

TEST_F(progress_controller_test, messages_go_to_the_top_log_on_the_main_queue) {
    std::vector<std::string> heard;
    top->set_on_message([&heard](std::string const& text) { heard.push_back(text); });
    window->report_message("from the window");
    top->report_message("from the top");
    EXPECT_TRUE(top->messages().empty());  // only once the main queue runs
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(top->messages(), (std::vector<std::string>{"from the window", "from the top"}));
    EXPECT_EQ(heard, top->messages());
    EXPECT_TRUE(window->messages().empty());
}

TEST_F(progress_controller_test, a_posted_message_keeps_its_controller_alive) {
    int heard = 0;
    progress_controller* const raw = top.get();
    raw->set_on_message([&heard](std::string const&) { ++heard; });
    raw->report_message("late");
    window.reset();
    top.reset();
    EXPECT_EQ(raw->reference_count(), 1);
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(heard, 1);
}

TEST_F(progress_controller_test, the_log_keeps_the_newest_three_thousand) {
    for (int i = 0; i < 3005; ++i) window->report_message("message " + std::to_string(i));
    run_due_items(&px_main_work_queue());
    std::vector<std::string> const log = top->messages();
    ASSERT_EQ(log.size(), progress_controller::log_capacity);
    EXPECT_EQ(log.front(), "message 5");
    EXPECT_EQ(log.back(), "message 3004");
}

TEST(progress_message_log_test, matches_a_bounded_queue_through_many_wraps) {
    for (uint32_t capacity : {0u, 1u, 2u, 7u, 64u}) {
        progress_message_log log(capacity);
        std::deque<std::string> model;
        for (int i = 0; i < 500; ++i) {
            std::string const text = "m" + std::to_string(i);
            log.add(text);
            if (capacity == 0) continue;
            if (model.size() == capacity) model.pop_front();
            model.push_back(text);
            ASSERT_EQ(log.check_invariants(), "") << capacity << " at " << i;
            ASSERT_EQ(log.messages(), std::vector<std::string>(model.begin(), model.end())) << capacity << " at " << i;
        }
        EXPECT_EQ(log.size(), std::min<uint32_t>(capacity, 500));
    }
}

struct progress_messages_threads : progress_controller_test {};

TEST_F(progress_messages_threads, four_threads_messages_arrive_in_each_threads_order) {
    int const per_thread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([this, t] {
            for (int n = 0; n < per_thread; ++n) window->report_message(std::to_string(t) + " " + std::to_string(n));
        });
    }
    for (std::thread& w : workers) w.join();
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return top->messages().size() == 4 * per_thread; }));
    int next[4] = {0, 0, 0, 0};
    for (std::string const& m : top->messages()) {
        int const t = m[0] - '0';
        ASSERT_EQ(m, std::to_string(t) + " " + std::to_string(next[t])) << "out of order";
        ++next[t];
    }
    for (int t = 0; t < 4; ++t) EXPECT_EQ(next[t], per_thread);
}

}  // namespace
