/*
 * Checks the bar as a whole: how it joins its status text, how long a message stays and which
 * controls its columns hold. Preferences are set and then announced, after which the placement is
 * read from the grid. Tests about time swap the main queue's clock for a counter that wait_ms
 * moves, so they must open any sheets before the swap. Several tests end the bar early and then
 * stir what it listened to.
 */
#include "app/window/status_bar/status_bar.h"

#include <gtest/gtest.h>

#include "app/window/status_bar/progress_label_control.h"
#include "app/window/status_bar/update_progress_animation.h"
#include "app/window/status_bar/vcs_status_control.h"
#include "core/settings.h"
#include "tandril/text/view/status_bar_text.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/app/window/status_bar/fake_task.h"
#include "tests/app/window/status_bar/recording_menu_delegate.h"
#include "tests/support/json_values.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/button/button_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"

namespace {

// Kept outside the fixture because the clock is a plain function with no object to read from.
int64_t queue_now = 0;
int64_t queue_clock() { return queue_now; }

// Sheets load through the main queue and fonts start threads.
struct status_bar_threads : text_sheet_test::text_sheet_fixture {
    // The bar goes while the rest of the fixture still exists. The real clock comes back even if
    // the test left it alone, so that later tests in the process can wait for loads.
    ~status_bar_threads() override {
        bar.reset();
        px_main_work_queue().set_clock(time_now_milliseconds);
    }
    // From here on the main queue's time moves only by wait_ms, which
    // stops every wait for loads: sheets are opened before.
    void stop_the_queue_clock() {
        // Starts from the same value in each test that calls this, so no time carries over from
        // another.
        queue_now = 1000;
        px_main_work_queue().set_clock(queue_clock);
    }
    void make_bar() {
        bar = new status_bar(preferences, progress);
        bar->set_frame({0, 0, 800, 24});
        w.attach_root(bar.get());
    }
    std::string shown() const { return bar->status_label()->text(); }
    // Moves the queue's clock and runs what fell due.
    void wait_ms(int64_t ms) {
        // The clock has to move before the items run. An item due at exactly the new time counts
        // as due.
        queue_now += ms;
        run_due_items(&px_main_work_queue());
    }
    // The grid column holding the side-bar button, -1 for none.
    int side_bar_column() const {
        for (int column = 0; column < status_bar::column_count; ++column) {
            if (bar->grid()->child_at(0, column) == bar->side_bar_button()) return column;
        }
        return -1;
    }

    fake_window w;
    SP<settings> preferences{new settings()};
    SP<progress_controller> progress{new progress_controller(nullptr)};
    SP<status_bar> bar;
};

TEST_F(status_bar_threads, the_status_text_follows_the_active_sheet_and_then_the_message) {
    SP<text_sheet> first = opened(write("a.txt", "one\ntwo\n"));
    SP<text_sheet> second = opened(write("b.txt", "three\n"));
    make_bar();
    EXPECT_EQ(shown(), "");
    bar->set_status_message("Saved");
    EXPECT_EQ(shown(), "Saved");

    bar->set_sheet(first.get());
    // Taken from the same function the bar's text is built on, so the test checks how the parts
    // are joined and not the view's wording.
    std::string const own = status_bar_text(*first->view());
    // An empty text would leave nothing to join, and the separators below would go unchecked.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(shown(), own + "; Saved");
    // A status goes in front of the view's own text. Its value is shown and its key is not.
    first->view()->set_status("lint", "2 warnings");
    EXPECT_EQ(shown(), "2 warnings, " + own + "; Saved");

    bar->set_sheet(second.get());
    std::string const other = status_bar_text(*second->view());
    EXPECT_EQ(shown(), other + "; Saved");
    first->view()->set_status("lint", "5 warnings");  // the old sheet no longer reaches the bar
    EXPECT_EQ(shown(), other + "; Saved");
    bar->set_status_message("");
    EXPECT_EQ(shown(), other);
    // With the message already cleared, losing the sheet leaves nothing to show.
    bar->set_sheet(nullptr);
    EXPECT_EQ(shown(), "");
}

TEST_F(status_bar_threads, a_message_clears_four_seconds_after_it_was_set_unless_replaced) {
    make_bar();
    stop_the_queue_clock();
    // Trace of the clock: "first" is set at 1000 and due at 5000, "second" is set at 2000 and due
    // at 6000. The wait of 3000 reaches 5000, where the first timer must not clear the newer text.
    // At 5999 it still stands, and at 6000 it goes.
    bar->set_status_message("first");
    wait_ms(1000);
    bar->set_status_message("second");
    wait_ms(3000);  // the first one's time: a newer message stands
    EXPECT_EQ(shown(), "second");
    wait_ms(999);
    EXPECT_EQ(shown(), "second");
    wait_ms(1);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(bar->status_message(), "");

    bar->set_status_message("again");
    bar->set_status_message("again");  // a repeated text arms its own timer
    wait_ms(4000);
    EXPECT_EQ(shown(), "");

    bar->set_status_message("");
    int64_t next_due = 0;
    // The second argument receives the time of the next waiting item. A message timer would be due
    // no later than message_lifetime_ms from now, so a later time belongs to something else.
    run_due_items(&px_main_work_queue(), &next_due);
    // An empty message arms no timer; the sheets' own items wait on the real clock.
    EXPECT_TRUE(next_due == 0 || next_due > queue_now + status_bar::message_lifetime_ms) << next_due;

    bar->set_status_message("late");
    bar.reset();
    wait_ms(4000);  // the bar is gone: the timer finds nothing
}

TEST_F(status_bar_threads, the_side_bar_button_follows_its_settings) {
    // An empty value stands for a setting left unset, and column -1 for a button that is not in
    // the grid. Unset means shown and on the left.
    struct row {
        value show, right;
        int column;
    } const rows[] = {
        {value(), value(), 0},
        {value::make_bool(true), value::make_bool(true), status_bar::column_count - 1},
        {value::make_bool(false), value::make_bool(true), -1},
        {value::make_bool(true), value::make_bool(false), 0},
        {value("yes"), value::make_int(7), 0},  // other kinds read as the defaults
        {value::make_bool(false), value(), -1},
        {value(), value::make_bool(true), status_bar::column_count - 1},
    };
    make_bar();
    // Both keys are written for each row, so nothing is carried over from the row before.
    for (row const& r : rows) {
        preferences->set("show_sidebar_button", value(r.show));
        preferences->set("sidebar_on_right", value(r.right));
        preferences->notify_changed();
        EXPECT_EQ(side_bar_column(), r.column) << test_support::compact(r.show) << " " << test_support::compact(r.right);
    }
}


TEST_F(status_bar_threads, the_git_button_has_its_column_while_git_status_shows) {
    make_bar();
    // No preference is set yet, so the button is placed by default.
    EXPECT_EQ(bar->grid()->child_at(0, 3), bar->vcs_control());
    struct row {
        char const* key;
        bool placed;
    } const rows[] = {{"show_git_status", false}, {"show_git_status_in_status_bar", false}, {nullptr, true}};
    for (row const& r : rows) {
        // Both settings are switched on first, so a row turns off just the one it names. The last
        // row names none and shows that the button comes back.
        preferences->set("show_git_status", value::make_bool(true));
        preferences->set("show_git_status_in_status_bar", value::make_bool(true));
        if (r.key) preferences->set(r.key, value::make_bool(false));
        preferences->notify_changed();
        EXPECT_EQ(bar->grid()->child_at(0, 3) == bar->vcs_control(), r.placed) << (r.key ? r.key : "both on");
    }
}

TEST_F(status_bar_threads, the_side_bar_button_toggles_the_side_bar) {
    // The bar is not handed this delegate, yet the button's command has to reach it, so it must
    // exist before the click.
    progress_test::recording_menu_delegate delegate;
    make_bar();
    bar->side_bar_button()->run_click(0, false);
    EXPECT_EQ(delegate.commands, (std::vector<std::string>{"toggle_side_bar"}));
}

TEST_F(status_bar_threads, the_progress_label_sits_in_its_column_and_follows_running_tasks) {
    progress_test::fake_task task(0.5);
    // Added before the bar exists, so the bar has to pick up a task that is already running and
    // not just hear of new ones.
    progress->add_task(&task);
    make_bar();
    EXPECT_EQ(bar->grid()->child_at(0, 2), bar->progress_label());
    EXPECT_EQ(bar->progress_label()->min_width(), 84);
    EXPECT_NE(bar->find_animation(update_progress_animation::animation_kind()), nullptr);
    progress->remove_task(&task);
    // With the task gone there is nothing left to animate, and the step says so by returning
    // false.
    EXPECT_FALSE(bar->step_animations(0));
    bar.reset();
    // The fixture keeps the controller alive past the bar, so a listener left in it would be
    // called here.
    progress->add_task(&task);  // the bar is gone: nothing listens
    progress->remove_task(&task);
}

TEST_F(status_bar_threads, the_focused_windows_bar_shows_the_process_status) {
    make_bar();
    // From here on this bar is the one that receives the process status.
    bar->take_status_messages();
    notification_manager()->set_status("Indexing");
    EXPECT_EQ(shown(), "Indexing");
    bar.reset();
    notification_manager()->set_status("after the bar");  // reaches nobody
}

}  // namespace
