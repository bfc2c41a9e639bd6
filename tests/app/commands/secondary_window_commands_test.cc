// The commands that open the secondary windows, the indexing status window
// over the application's tasks and preferences, and the windows closing
// with the application.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/secondary_windows/progress_window.h"
#include "app/window/status_bar/progress_controller.h"
#include "core/main_thread_queue.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/tandril_widget_control.h"
#include "tests/app/commands/application_commands_fixture.h"
#include "tests/core/run_queue_until.h"
#include "ui/checkbox/checkbox_control.h"
#include "ui/label/label_control.h"
#include "ui/progress/progress_bar_control.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

using window_list_test::handled_window;

// Opens the secondary windows through their commands and follows them in the window list's
// secondary list and in the fake factory that made them. The indexing window is fed by the list's
// progress controller, which takes tasks such as this one as well as messages, and by the
// preferences behind its check box. Messages are passed on through the queue, so tests drain after
// reporting one and before reading the text. Closing a window and destroying it are separate steps
// here, and the tests rely on being able to look at a window between the two.
struct fixed_task final : task_progress {
    double fraction() override { return done; }
    char const* description() override { return "Indexing Files"; }
    // Changed by a test while the task is registered; fraction() reads it afresh on each call.
    double done = 0.25;
};

std::u32string text_of(tandril_widget_control* widget) { return widget->current_view()->buffer->text(); }

class secondary_window_commands_threads : public window_test::application_commands_fixture {
protected:
    // The base step comes first, as it makes the list and registers the commands.
    void SetUp() override {
        application_commands_fixture::SetUp();
        factory.reports_close = true;
    }
    // Empty while nothing has been written, so a search in it then finds nothing.
    std::string user_preferences() {
        auto found = resources.files.find("Packages/User/Preferences.corvane-settings");
        return found == resources.files.end() ? std::string() : found->second.bytes;
    }
    // Each call runs the command again, so calling it twice also tests the second run. The
    // window's root has to be a title bar, with the wanted control as its content; the result is
    // null when no window shows one or the content is of another type.
    progress_window* open_progress() {
        named("show_progress_window").run(value());
        ::window* w = list->secondary_windows().find_window_showing("progress_window");
        if (!w) return nullptr;
        return dynamic_cast<progress_window*>(static_cast<title_bar_control*>(w->root_control())->content());
    }
    // Every window the factory made for the secondary list, in order.
    std::vector<handled_window*> secondary() {
        std::vector<handled_window*> out;
        for (::window* w : list->secondary_windows().windows()) out.push_back(static_cast<handled_window*>(w));
        return out;
    }
};

TEST_F(secondary_window_commands_threads, the_indexing_status_window_opens_once_and_is_raised_again) {
    progress_window* first = open_progress();
    ASSERT_NE(first, nullptr);
    progress_window* again = open_progress();
    EXPECT_EQ(again, first);
    ASSERT_EQ(secondary().size(), 1u);
    EXPECT_EQ(secondary()[0]->shows, 2) << "the second run shows the same window again";
    // The latest request to the factory is still the one from the first run, as raising the window
    // asks for no new one.
    EXPECT_EQ(factory.asked.back(), "Indexing Status 1 720x360");
}

// Unlike the indexing window, this one is not looked up and raised: two runs give two windows.
TEST_F(secondary_window_commands_threads, the_about_window_opens_again_on_each_run) {
    named("show_about_window").run(value());
    named("show_about_window").run(value());
    EXPECT_EQ(secondary().size(), 2u);
    // Closing one leaves the other.
    secondary()[0]->close();
    EXPECT_EQ(secondary().size(), 1u);
}

TEST_F(secondary_window_commands_threads, a_changelog_that_is_missing_opens_nothing) {
    named("show_changelog").run(value());
    named("show_attribution").run(value());
    // Drained before the check, so that a window opened by queued work would be noticed too.
    drain();
    EXPECT_TRUE(secondary().empty()) << "the test program has neither file";
}

TEST_F(secondary_window_commands_threads, without_tasks_the_status_is_idle_and_nothing_animates) {
    progress_window* w = open_progress();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->status()->text(), "Idle");
    EXPECT_EQ(w->bar()->progress(), 0.0f);
    EXPECT_EQ(w->find_animation(progress_window::update_animation_kind), nullptr);
}

TEST_F(secondary_window_commands_threads, running_tasks_show_their_mean_and_animate_until_they_end) {
    progress_window* w = open_progress();
    ASSERT_NE(w, nullptr);
    // The controller is given the addresses of these locals, so both tasks are removed again
    // before the test ends.
    fixed_task a, b;
    b.done = 0.75;
    list->progress()->add_task(&a);
    list->progress()->add_task(&b);
    EXPECT_EQ(w->status()->text(), "Indexing");
    // The mean of the two tasks: (0.25 + 0.75) / 2 = 0.5.
    EXPECT_FLOAT_EQ(w->bar()->progress(), 0.5f);
    ASSERT_NE(w->find_animation(progress_window::update_animation_kind), nullptr);
    // Nothing announces this change. The bar picks it up at the next animation step, where the
    // mean becomes (0.25 + 1.0) / 2 = 0.625.
    b.done = 1.0;
    EXPECT_TRUE(w->step_animations(0.1)) << "it goes on while a task runs";
    EXPECT_FLOAT_EQ(w->bar()->progress(), 0.625f);
    list->progress()->remove_task(&a);
    list->progress()->remove_task(&b);
    // The return value tells whether to go on, so false lets the animation end once the last task
    // is gone.
    EXPECT_FALSE(w->step_animations(0.1)) << "and stops when none is left";
    EXPECT_EQ(w->status()->text(), "Idle");
}

TEST_F(secondary_window_commands_threads, the_box_writes_index_files_and_follows_the_preference) {
    progress_window* w = open_progress();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->indexing_box()->is_checked()) << "indexing is on by default";
    // From the box to the preference: toggling has to reach the stored user file, not just the
    // control.
    w->indexing_box()->toggle();
    EXPECT_FALSE(w->indexing_box()->is_checked());
    EXPECT_NE(user_preferences().find("\"index_files\": false"), std::string::npos) << user_preferences();
    // From the preference to the box. The box is unchecked at this point, so setting true and then
    // false moves it once each way, and each value is set before the change is announced.
    preferences->set("index_files", value::make_bool(true));
    preferences->notify_changed();
    EXPECT_TRUE(w->indexing_box()->is_checked());
    preferences->set("index_files", value::make_bool(false));
    preferences->notify_changed();
    EXPECT_FALSE(w->indexing_box()->is_checked());
}

TEST_F(secondary_window_commands_threads, messages_kept_and_arriving_are_shown_one_a_line) {
    // Reported before any window exists: the controller has to keep the message for the window
    // opened later.
    list->progress()->report_message("indexing: 3 files");
    drain();
    progress_window* w = open_progress();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text_of(w->messages()), U"indexing: 3 files\n");
    list->progress()->report_message("indexing: done");
    drain();
    EXPECT_EQ(text_of(w->messages()), U"indexing: 3 files\nindexing: done\n");
    // Read-only, although new messages were added to the same buffer just before.
    EXPECT_TRUE(w->messages()->current_view()->buffer->read_only);
}

TEST_F(secondary_window_commands_threads, a_closed_indexing_window_leaves_the_controller_to_the_next_one) {
    progress_window* closed = open_progress();
    ASSERT_NE(closed, nullptr);
    // Closed, but not yet destroyed, as a native window goes a little later.
    secondary()[0]->close();
    // The closed window is off the secondary list, so the command does not find it to raise and
    // makes a new one.
    progress_window* next = open_progress();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, closed);
    list->progress()->report_message("after");
    drain();
    EXPECT_EQ(text_of(next->messages()), U"after\n");
    EXPECT_EQ(text_of(closed->messages()), U"") << "the closed window hears nothing more";
    // The closed one going does not silence the open one.
    factory.made.erase(factory.made.begin());
    drain();
    list->progress()->report_message("later");
    drain();
    EXPECT_EQ(text_of(next->messages()), U"after\nlater\n");
}

TEST_F(secondary_window_commands_threads, the_small_windows_close_with_the_application) {
    ASSERT_NE(list->create_window(), nullptr);
    named("show_about_window").run(value());
    ASSERT_NE(open_progress(), nullptr);
    // Copied before quitting, as the secondary list is empty afterwards. The factory still holds
    // the windows, so their closed flags can be read.
    std::vector<handled_window*> const open = secondary();
    ASSERT_EQ(open.size(), 2u);
    bool outcome = false;
    // The test does not drain before looking at the outcome, so with nothing unsaved the answer
    // has to arrive during the call.
    list->quit([&outcome](bool done) { outcome = done; });
    ASSERT_TRUE(outcome);
    for (handled_window* w : open) EXPECT_TRUE(w->closed);
    EXPECT_TRUE(list->secondary_windows().windows().empty());
}

}  // namespace
