#pragma once
// A scroll area in a fake window over a content control of a set size,
// with a scroll target that keeps its position in a field, bars 10 pixels
// thick from the theme, and a clock the test moves.

#include <functional>

#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/settable_clock.h"
#include "tests/support/toolkit/test_theme.h"
#include "tests/ui/support/sized_control.h"
#include "ui/scroll/scroll_area_control.h"

class test_scroll_target : public scroll_target {
public:
    void set_scroll_container(scroller* s) override { container = s; }
    void on_visible_rect_changed(rect current, rect final) override {
        last_visible = current;
        last_final = final;
    }
    void set_position(vec2 p) override { at = p; }
    vec2 position() override { return at; }
    vec2 step_size() override { return step; }
    bool scrolls_vertically() override { return vertical; }
    bool scrolls_horizontally() override { return horizontal; }
    bool background_is_light() override { return light; }
    bool scroll_bar_color(uint32_t* out) override {
        if (bar_colour) *out = bar_colour;
        return bar_colour != 0;
    }

    scroller* container = nullptr;
    vec2 at{0, 0};
    vec2 step{-1, -1};
    bool vertical = true, horizontal = true, light = true;
    uint32_t bar_colour = 0;
    rect last_visible, last_final;
};

// Content whose preferred size a test sets, or computes from the width.
class content_control : public control {
public:
    size_constraints_answer size_constraints(double available_width, double available_height) override {
        ++asks;
        vec2 const p = by_width ? by_width(available_width) : preferred;
        (void)available_height;
        return {{0, 0}, {1e9, 1e9}, p};
    }
    vec2 preferred{50, 50};
    std::function<vec2(double)> by_width;
    int asks = 0;
};

// Bars 10 pixels thick: a content margin of 5 on each side.
inline test_theme::rule scroll_bar_margin_rule() {
    return {"scroll_bar_control", 0, "content_margin",
            value(value_array{value::make_int(5), value::make_int(5), value::make_int(5), value::make_int(5)})};
}

struct scroll_fixture {
    explicit scroll_fixture(std::vector<test_theme::rule> extra = {}) {
        std::vector<test_theme::rule> rules = {scroll_bar_margin_rule()};
        rules.insert(rules.end(), extra.begin(), extra.end());
        theme = new test_theme(rules);
        ensure_theme_class(&scroll_area_control_class);
        ensure_theme_class(&scroll_bar_control_class);
        content = new content_control;
        area = new scroll_area_control(content.get(), &target);
        area->clock = [this] { return clock.now(); };
        area->set_theme(theme.get());
        area->set_frame({0, 0, 100, 100});
        w.attach_root(area.get());
        area->layout_if_needed();
    }
    void relayout() {
        area->set_needs_layout();
        area->layout_if_needed();
    }
    void grow(vec2 size) {
        content->preferred = size;
        area->viewport()->child_size_changed(content.get());
        area->layout_if_needed();
    }
    vec2 position() { return area->scroll_position(true); }

    settable_clock clock;
    test_scroll_target target;
    SP<test_theme> theme;
    SP<content_control> content;
    fake_window w;
    SP<scroll_area_control> area;
};
