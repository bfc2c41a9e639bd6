/*
 * Sets up a tab strip on a clock that moves only when the test says so, and records what the strip
 * asks of its surroundings. Changes made through the model update its widths first and then notify
 * the strip, which reads the rows back from the model. Stepping the clock drives the tabs'
 * animations, and the strip's consistency is checked after each step and again at the end.
 */
#pragma once
// A tab strip in a fake window over a model whose rows are labels of set
// widths, with a handler and a scroller that record what the strip asks
// of them, and a clock the test moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "render/interface_settings.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/support/drag_keeping_window.h"
#include "tests/ui/support/sized_control.h"
#include "tests/ui/tabs/recording_scroller.h"
#include "ui/control/ui_clock.h"
#include "ui/tabs/check_tabset.h"
#include "ui/tabs/tab_control.h"
#include "ui/tabs/tabset_control.h"

class test_tabs : public tabset_data_source {
public:
    explicit test_tabs(std::vector<double> widths) : widths(std::move(widths)) {}

    void set_subscriber(subscriber* s) override { strip = s; }
    SP<control> create_row_control(int row) override {
        return SP<control>(new sized_control({widths[static_cast<std::size_t>(row)], 20}));
    }
    int row_count() override { return static_cast<int>(widths.size()); }
    bool row_event(int row, input_event const&) override {
        row_events.push_back(row);
        return handles_events;
    }
    bool is_selected(int row) override { return row == selected; }
    bool move_selection(int delta, bool, bool) override {
        moves.push_back(delta);
        return true;
    }
    bool is_front_tab(int) override { return front; }

    void insert(int at, double width, bool animate) {
        // The width goes in before the report, so that the strip finds the new row when it asks
        // for its control.
        widths.insert(widths.begin() + at, width);
        strip->begin_changes();
        strip->rows_inserted(at, 1, animate, value());
        strip->end_changes();
    }
    void remove(int at, bool animate) {
        widths.erase(widths.begin() + at);
        strip->begin_changes();
        strip->rows_removed(at, 1, animate, value());
        strip->end_changes();
    }
    void select(int row) {
        int const old = selected;
        // The new selection is in place before either report, so is_selected already gives the new
        // answer while the strip handles them. At the start old is -1 and there is nothing to
        // unselect.
        selected = row;
        if (old >= 0) strip->row_unselected(old);
        strip->row_selected(row);
    }

    std::vector<double> widths;
    table_data_source::subscriber* strip = nullptr;
    int selected = -1;
    bool front = false;
    bool handles_events = false;
    std::vector<int> row_events;
    std::vector<int> moves;
};

class recording_handler : public tabset_control_handler {
public:
    void close_tab(int row) override { closed.push_back(row); }
    void show_context_menu(int row, double x, double y) override { menus.push_back({double(row), x, y}); }
    void dropped_outside(internal_drag_drop_data*, double, double) override {}
    void double_clicked() override { ++double_clicks; }
    // Leaving is stored as -1 - row, so that row 0 can be told apart too: entering it gives 0 and
    // leaving it -1, while leaving row 2 gives -3.
    void tab_hover_changed(int row, bool hovered) override { hovers.push_back(hovered ? row : -1 - row); }

    std::vector<int> closed;
    std::vector<std::vector<double>> menus;
    int double_clicks = 0;
    std::vector<int> hovers;
};

// A strip that records the tab drags its tabs begin.
class drag_recording_strip : public tabset_control {
public:
    using tabset_control::tabset_control;
    // Does not call the base class, so no real drag starts.
    void begin_tab_drag(int row, vec2 press, vec2 grab) override { drags.push_back({double(row), press.x, grab.x}); }
    std::vector<std::vector<double>> drags;
};

inline double& strip_clock() {
    static double seconds = 0;
    return seconds;
}

struct strip_fixture {
    explicit strip_fixture(std::vector<double> widths, double width = 600) {
        // The clock is installed and set before the strip is built, so everything the strip does
        // from the start uses test time.
        set_ui_clock([] { return strip_clock(); });
        strip_clock() = 10;
        ui_settings().animation_enabled = true;
        model = new test_tabs(std::move(widths));
        strip = new drag_recording_strip(nullptr, model, false);
        strip->set_handler(&handler);
        strip->set_frame({0, 0, width, 40});
        w.attach_root(strip.get());
        strip->layout_if_needed();
    }
    // Runs while the members are still alive, so queued work can still reach the strip and its
    // model. The clock and the animation setting are shared by the process and must be put back
    // for the next test.
    ~strip_fixture() {
        EXPECT_EQ(check_tabset(*strip), "");
        set_ui_clock(nullptr);
        ui_settings().animation_enabled = true;
        run_due_items(&px_main_work_queue());
    }

    // Steps every tab's animations, the leaving ones too.
    void step_to(double seconds) {
        strip_clock() = seconds;
        // Walks the child controls rather than the rows, because a tab that is animating out no
        // longer has a row.
        for (control* c = strip->first_child(); c; c = c->next_sibling()) c->step_animations(seconds);
        EXPECT_EQ(check_tabset(*strip), "");
    }
    rect frame(int row) const { return strip->tab(row)->frame(); }
    tab_control* tab(int row) const { return static_cast<tab_control*>(strip->tab(row)); }

    recording_handler handler;
    SP<test_tabs> model;
    drag_keeping_window w;
    // Declared last and so released first, before the handler it points to.
    SP<drag_recording_strip> strip;
};
