#include <gtest/gtest.h>

#include "app/window/status_bar/progress_display.h"
#include "app/window/status_bar/progress_label_control.h"
#include "app/window/status_bar/update_progress_animation.h"
#include "platform/interfaces/input_event.h"
#include "tests/app/window/status_bar/fake_task.h"
#include "tests/app/window/status_bar/recording_menu_delegate.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/ui_clock.h"

namespace {

using progress_test::fake_task;

double test_now = 0;
double test_clock() { return test_now; }

TEST(progress_label_text_test, shows_the_percentage_only_once_it_is_worth_showing) {
    struct row {
        double fraction, elapsed;
        bool has_tasks, shows;
        char const* text;
    } const rows[] = {
        {0.4, 1.5, true, false, "40%"},
        {0.05, 1.5, true, false, " 5%"},  // padded to two characters
        {0, 1.5, true, false, " 0%"},
        {0.4, 0.7, true, false, ""},     // quick so far: expected to end within two seconds
        {0.4, 0.9, true, false, "40%"},  // expected to take over two seconds
        {0.4, 0.7, true, true, "40%"},   // once shown it stays
        {0.1, 0.3, true, false, "10%"},  // 0.3 s for a tenth: slow
        {0.1, 0.2, true, false, ""},     // slow, but not yet a quarter second in
        {0.0005, 0.5, true, false, ""},  // too little done to predict
        {0.999, 5, true, true, "99%"},
        {1, 5, true, true, ""},  // done, though still registered
        {0.4, 5, false, true, ""},
    };
    for (row const& r : rows) {
        EXPECT_EQ(progress_label_text(r.fraction, r.elapsed, r.has_tasks, r.shows), r.text)
            << r.fraction << " after " << r.elapsed;
    }
}

struct progress_display_test : ::testing::Test {
    progress_display_test() {
        set_ui_clock(test_clock);
        test_now = 50;
        bar->set_frame({0, 0, 600, 24});
        w.attach_root(bar.get());
        bar->add_child(label.get());
    }
    ~progress_display_test() override { set_ui_clock(nullptr); }

    bool updating() { return bar->find_animation(update_progress_animation::animation_kind()) != nullptr; }

    fake_window w;
    SP<control> bar{new control()};
    SP<progress_label_control> label{new progress_label_control()};
    SP<progress_controller> top{new progress_controller(nullptr)};
    SP<progress_controller> window{new progress_controller(top)};
};

TEST_F(progress_display_test, two_tasks_show_their_mean_with_a_count_as_tool_tip) {
    progress_display display(bar.get(), window, label.get());
    EXPECT_FALSE(updating());
    fake_task a(0.2), b(0.6);
    window->add_task(&a);
    window->add_task(&b);
    ASSERT_TRUE(updating());
    test_now += 0.5;
    bar->step_animations(test_now);
    EXPECT_EQ(label->text(), "");  // not yet a second, and quick at this pace
    EXPECT_EQ(label->tool_tip(), "2 tasks");
    test_now += 0.6;
    bar->step_animations(test_now);
    EXPECT_EQ(label->text(), "40%");

    window->remove_task(&a);
    bar->step_animations(test_now);
    EXPECT_EQ(label->text(), "60%");
    EXPECT_EQ(label->tool_tip(), "Indexing Files");

    b.done = 1;
    bar->step_animations(test_now);
    EXPECT_EQ(label->text(), "");  // at 100 % while still registered
    label->set_text(substring("40%"));
    window->remove_task(&b);
    EXPECT_FALSE(bar->step_animations(test_now));  // the window stops stepping the bar
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->tool_tip(), "");
    EXPECT_FALSE(updating());
}

TEST_F(progress_display_test, a_controller_already_busy_starts_updating_at_once) {
    fake_task a(0.5);
    window->add_task(&a);
    {
        progress_display display(bar.get(), window, label.get());
        EXPECT_TRUE(updating());
        bar->remove_animation(update_progress_animation::animation_kind());
        fake_task b;
        window->add_task(&b);  // a change while none runs starts one
        EXPECT_TRUE(updating());
        window->remove_task(&b);
    }
    bar->remove_animation(update_progress_animation::animation_kind());
    fake_task c;
    window->add_task(&c);  // the display is gone: nobody listens
    EXPECT_FALSE(updating());
    window->remove_task(&c);
    window->remove_task(&a);
}

// Records how often the parent heard that a child's size changed.
struct sizing_parent : control {
    void child_size_changed(control*) override { ++changes; }
    int changes = 0;
};

// Measuring the label starts the font machinery's threads.
struct progress_label_sizing_threads : ::testing::Test {
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(progress_label_sizing_threads, the_minimum_width_raises_narrower_widths_and_tells_the_parent) {
    SP<sizing_parent> parent(new sizing_parent());
    SP<progress_label_control> l(new progress_label_control());
    parent->add_child(l.get());
    l->set_min_width(84);
    l->set_min_width(84);
    EXPECT_EQ(parent->changes, 1);
    for (char const* text : {"", "40%", "a label text far wider than eighty-four pixels"}) {
        l->set_text(substring(text));
        label_control plain{substring(text)};
        size_constraints_answer const own = plain.size_constraints(1000, 100);
        size_constraints_answer const raised = l->size_constraints(1000, 100);
        EXPECT_EQ(raised.minimum.x, std::max(own.minimum.x, 84.0)) << text;
        EXPECT_EQ(raised.preferred.x, std::max(own.preferred.x, 84.0)) << text;
        EXPECT_EQ(raised.maximum.x, std::max(own.maximum.x, 84.0)) << text;
        EXPECT_EQ(raised.preferred.y, own.preferred.y) << text;
    }
    EXPECT_GT(l->size_constraints(1000, 100).preferred.x, 84.0);  // the long text keeps its own width
    parent->remove_child(l.get());
}


input_event button_event(int button, int clicks) {
    input_event e;
    e.kind = mouse_button;
    e.data.mouse_button.button = button;
    e.data.mouse_button.clicks = static_cast<uint8_t>(clicks);
    return e;
}

TEST_F(progress_display_test, releasing_button_one_on_shown_text_opens_the_progress_window) {
    progress_test::recording_menu_delegate delegate;
    struct row {
        char const* text;
        int button, clicks;
        bool opens;
    } const rows[] = {
        {"40%", 1, 0, true}, {"40%", 1, 1, false}, {"40%", 3, 0, false}, {"", 1, 0, false},
    };
    for (row const& r : rows) {
        delegate.commands.clear();
        label->set_text(substring(r.text));
        EXPECT_FALSE(label->on_input(button_event(r.button, r.clicks)));
        EXPECT_EQ(delegate.commands,
                  r.opens ? std::vector<std::string>{"show_progress_window"} : std::vector<std::string>{})
            << r.text << " button " << r.button << " clicks " << r.clicks;
    }
}

}  // namespace
