#pragma once
// A table in a scroll area 200 x 100 (a 10-pixel bar, so the table is 190
// wide) in a fake window that keeps drags, over a model of rows 18 high
// whose controls count themselves. Rows are 20 high with the default
// padding, so five rows show and six have controls. The toolkit clock and
// the area's clock are the test's.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/main_thread_queue.h"
#include "render/interface_settings.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/test_theme.h"
#include "tests/ui/scroll/scroll_fixture.h"
#include "tests/ui/support/drag_keeping_window.h"
#include "ui/control/ui_clock.h"
#include "ui/rows/table_control.h"
#include "ui/scroll/scroll_area_control.h"

inline double table_clock_seconds = 0;
inline double table_clock() { return table_clock_seconds; }

// A row's content: preferred width by row, a shared height.
class counted_row : public control {
public:
    counted_row(int row, double width, double height) : row(row), width(width), height(height) { ++live; }
    ~counted_row() override { --live; }
    size_constraints_answer size_constraints(double, double) override {
        double const inf = std::numeric_limits<double>::infinity();
        return {{0, 0}, {inf, inf}, {width, height}};
    }

    int row;
    double width, height;
    static inline int live = 0;
    static inline int made = 0;
};

// Rows 0 .. count - 1, with a log of what the table asked beyond making rows.
class label_rows : public table_data_source {
public:
    explicit label_rows(int count) : count(count) {}

    void set_subscriber(subscriber* s) override { table = s; }
    SP<control> create_row_control(int row) override {
        if (row < 0 || row >= count || row == null_row) return nullptr;
        ++counted_row::made;
        return SP<control>(new counted_row(row, row == wide_row ? wide_width : 100, row_height));
    }
    int row_count() override { return count; }

    value create_drag_data(int row) override {
        log.push_back("drag_data " + std::to_string(row));
        return draggable ? value::make_int(row) : value();
    }
    int drop_row(int row, value const&) override { return row == refused_row ? -1 : row; }
    void drag_row_moved() override { log.push_back("drag_row_moved"); }
    void drop(int row, value const& data) override {
        int from = -1;
        data.copy_to(&from);
        log.push_back("drop " + std::to_string(row) + " from " + std::to_string(from));
    }
    void drag_finished(int) override { log.push_back("drag_finished"); }
    void drag_cancelled() override { log.push_back("drag_cancelled"); }
    bool row_event(int row, input_event const& e) override {
        log.push_back("row_event " + std::to_string(row) + (e.data.mouse_button.clicks ? " press" : " release"));
        return false;
    }
    bool is_current(int row) override { return row == current; }
    bool move_selection(int delta, bool extend, bool reveal) override {
        log.push_back("move_selection " + std::to_string(delta) + (extend ? " extend" : "") +
                      (reveal ? " reveal" : ""));
        return true;
    }
    bool select_first() override { return log.push_back("select_first"), true; }
    bool select_last() override { return log.push_back("select_last"), true; }
    bool move_left(bool by_subwords) override { return log.push_back(by_subwords ? "left subwords" : "left"), true; }
    bool move_right(bool by_subwords) override {
        return log.push_back(by_subwords ? "right subwords" : "right"), true;
    }
    int context_menu_row(int row) override { return row == -1 ? current : row; }
    bool show_context_menu(int row, double x, double y) override {
        log.push_back("menu " + std::to_string(row) + " at " + std::to_string(static_cast<int>(x)) + "," +
                      std::to_string(static_cast<int>(y)));
        return true;
    }

    // Tells the table, as a model does after changing its rows.
    void insert(int row, int n, bool animate) {
        count += n;
        table->rows_inserted(row, n, animate, value());
    }
    void remove(int row, int n, bool animate) {
        count -= n;
        table->rows_removed(row, n, animate, value());
    }

    int count;
    double row_height = 18;
    int wide_row = -1;
    double wide_width = 0;
    int null_row = -1;
    int refused_row = -1;
    int current = -1;
    bool draggable = true;
    subscriber* table = nullptr;
    std::vector<std::string> log;
};

struct table_fixture {
    explicit table_fixture(int rows, std::vector<test_theme::rule> extra = {}) : table_fixture(no_table{}, extra) {
        model = new label_rows(rows);
        show(new table_control(model, "table_control", "", false));
    }
    ~table_fixture() {
        run_due_items(&px_main_work_queue());
        ui_settings().animation_enabled = true;
        set_ui_clock(nullptr);
    }

    void scroll_to(double y) {
        area->scroll_to({0, y}, false, true);
        area->layout_if_needed();
    }
    // Steps every row's animations to a time.
    void step(double t) {
        table_clock_seconds = t;
        std::vector<SP<control>> kids;
        for (control* c = table->first_child(); c; c = c->next_sibling()) kids.emplace_back(c);
        for (SP<control> const& c : kids) c->step_animations(t);
        area->step_animations(t);
        area->layout_if_needed();
    }
    // The content made for a row, through its wrapper.
    counted_row* content_of(int row) {
        control* r = table->row_control(row);
        return r ? static_cast<counted_row*>(r->first_child()) : nullptr;
    }
    rect frame_of(int row) { return table->row_control(row)->frame(); }

    // For fixtures of other tables: the theme and clock, then `show`.
    struct no_table {};
    table_fixture(no_table, std::vector<test_theme::rule> const& extra) {
        ui_settings().animation_enabled = true;
        set_ui_clock(&table_clock);
        table_clock_seconds = 10;
        std::vector<test_theme::rule> rules = {scroll_bar_margin_rule()};
        rules.insert(rules.end(), extra.begin(), extra.end());
        theme = new test_theme(rules);
        ensure_theme_class(&scroll_area_control_class);
        ensure_theme_class(&scroll_bar_control_class);
        ensure_theme_class(&table_control_class);
    }
    void show(SP<table_control> shown) {
        table = std::move(shown);
        area = new scroll_area_control(table.get(), table.get());
        area->clock = [] { return table_clock_seconds; };
        area->animate_scrolling = false;
        area->set_theme(theme.get());
        area->set_frame({0, 0, 200, 100});
        w.attach_root(area.get());
        area->layout_if_needed();
    }

    SP<test_theme> theme;
    SP<label_rows> model;
    SP<table_control> table;
    drag_keeping_window w;
    SP<scroll_area_control> area;
};

inline bool any_row_animates(table_control* t) {
    for (control* c = t->first_child(); c; c = c->next_sibling()) {
        if (c->has_animations()) return true;
    }
    return false;
}

// Steps the clock from the batch's start through the times of the golden
// rows {seconds after the start, one value per column}.
inline void expect_frames(table_fixture& f, std::vector<std::function<double()>> const& columns,
                          std::vector<std::vector<double>> const& golden) {
    double const start = table_clock_seconds;
    for (std::vector<double> const& g : golden) {
        f.step(start + g[0]);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            EXPECT_NEAR(columns[c](), g[c + 1], 1e-9) << "column " << c << " at +" << g[0];
        }
    }
}

inline double x_of(control* c) { return c->frame().x0; }
inline double y_of(control* c) { return c->frame().y0; }
