#pragma once
// Shows a content control through a clipping viewport and scrolls it. The
// content's scroll target owns the position; the area places the content
// so that position shows, decides when the bars appear, places up to four
// side controls around the viewport, keeps the view at the top, bottom or
// right end while the content grows, and moves smoothly on request, by
// wheel, touch pad and touch screen, handing what it cannot use to the
// scroll area around it. Overlay bars float over the content and fade.

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "core/function.h"
#include "ui/control/control.h"
#include "ui/scroll/scroll_bar_control.h"

extern theme_class scroll_area_control_class;

class scroll_area_control;

// The only child of a scroll area: the content shows through it.
class viewport_control : public control {
public:
    bool unclipped_children() override { return true; }
    void child_size_changed(control*) override;
};

class scroll_area_control : public control, public scroller, public scroll_data_source {
public:
    scroll_area_control(control* content, scroll_target* target);
    ~scroll_area_control() override;

    // --- control
    ::theme_class* theme_class() const override { return &scroll_area_control_class; }
    bool on_input(input_event const& event) override;
    void draw_overlay(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control* child) override;
    void on_window_changed() override;
    void layout() override;
    bool clips_content() override { return true; }

    // --- scroller and scroll data source
    void scroll_to(vec2 position, bool animate, bool clamp) override;
    void scroll_by(vec2 delta, bool animate, bool clamp) override;
    void scroll_to_point(vec2 point, int reveal_mode, bool animate, bool clamp) override;
    void scroll_to_rect(rect r, int reveal_mode, bool animate, bool clamp) override;
    void update_scroll_bars() override;
    void set_scroll_markers(std::vector<scroll_marker> const& markers) override;
    void animate_content_size(content_size_keyframe const* keyframes, std::size_t count) override;
    void stop_content_size_animation() override;
    void add_subscriber(subscriber* s) override;
    void remove_subscriber(subscriber* s) override;
    vec2 scroll_position(bool current_only) override;
    vec2 scroll_extent() override { return extent; }
    vec2 viewport_size() override;
    vec2 step_size() override;
    void on_scroll_bar_hover(scroll_bar_control* bar, bool entered) override;

    // --- the area's own operations
    void set_side_control(int side, control* c);  // 0 left, 1 top, 2 right, 3 bottom
    double vertical_bar_width() const;
    void set_draw_shadows(bool on);
    double measure_vertical_bar();
    double measure_horizontal_bar();
    size_constraints_answer measure_content(double width, double height);
    // Moves the content's painted pixels when only its position changed.
    void place_content(rect r);
    void invalidate_shadows();
    // The content's wanted size changed (the viewport, size animations and
    // position changes call it).
    void content_size_changed();
    vec2 clamp_scroll_position(vec2 requested, bool allow_overscroll);
    void set_scroll_position(vec2 p, bool no_overscroll);
    // Seconds since the last scroll; overlay bars stay 0.45 s, then fade.
    void note_scroll_activity();
    // Whether the fade still animates.
    bool update_overlay_fade(double now);
    // The content size animation's steps and end.
    void set_content_size_override(vec2 size);
    void end_content_size_override();

    scroll_bar_control* vertical_bar() const { return vertical_bar_.get(); }
    scroll_bar_control* horizontal_bar() const { return horizontal_bar_.get(); }
    scroll_corner_control* corner() const { return corner_.get(); }
    viewport_control* viewport() const { return viewport_; }
    control* content() const { return content_.get(); }
    rect visible_rect() const { return visible; }
    bool vertical_bar_shown() const { return vertical_shown; }
    bool horizontal_bar_shown() const { return horizontal_shown; }
    int overlay_state() const { return overlay_state_; }

    // Theme properties.
    rect content_margin() const { return margin; }
    void set_content_margin(rect logical);
    bool overlay() const { return overlay_; }
    void set_overlay(bool on);
    bool hover_reveal() const { return hover_reveal_; }
    void set_hover_reveal(bool on);
    packed_color left_shadow() const { return shadows[0].colour; }
    void set_left_shadow(packed_color c) { set_shadow_colour(0, c); }
    packed_color top_shadow() const { return shadows[1].colour; }
    void set_top_shadow(packed_color c) { set_shadow_colour(1, c); }
    packed_color right_shadow() const { return shadows[2].colour; }
    void set_right_shadow(packed_color c) { set_shadow_colour(2, c); }
    packed_color bottom_shadow() const { return shadows[3].colour; }
    void set_bottom_shadow(packed_color c) { set_shadow_colour(3, c); }
    int left_shadow_size() const { return shadows[0].size; }
    void set_left_shadow_size(int s) { set_shadow_size(0, s); }
    int top_shadow_size() const { return shadows[1].size; }
    void set_top_shadow_size(int s) { set_shadow_size(1, s); }
    int right_shadow_size() const { return shadows[2].size; }
    void set_right_shadow_size(int s) { set_shadow_size(2, s); }
    int bottom_shadow_size() const { return shadows[3].size; }
    void set_bottom_shadow_size(int s) { set_shadow_size(3, s); }

    // Owners set these after construction.
    bool pin_top = true;
    bool pin_bottom = true;
    bool pin_right = true;
    bool animate_scrolling = true;
    bool always_show_vertical_bar = false;
    bool always_show_horizontal_bar = false;
    bool show_scroll_bars = true;
    bool wheel_scrolls_horizontally = false;
    vec2 min_size{0, 0};
    vec2 max_size{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    // The monotonic clock in seconds; tests step their own.
    function<double()> clock;

private:
    struct shadow {
        packed_color colour{0};
        int size = 0;
    };
    struct axis_sample {
        double time, dx, dy;
    };

    void record_pins(bool from_content_change);
    void layout_pass();
    void create_bar(SP<scroll_bar_control>* bar, int orientation);
    double measure_bar(SP<scroll_bar_control>* bar, int orientation, bool vertical);
    bool scroll_bar_dragging() const;
    void tell_visible_rect(rect final_rect);
    rect visible_for(vec2 position) const;
    bool take_scroll(input_event const& event);
    vec2 lock_scroll_axis(vec2 d, double now);
    void apply_overlay_opacity(scroll_bar_control* bar, bool expanded, float opacity);
    void set_shadow_colour(int side, packed_color c);
    void set_shadow_size(int side, int size);
    void tell_parent();
    double now() { return clock(); }

    std::vector<subscriber*> subscribers;
    SP<scroll_bar_control> vertical_bar_;
    SP<scroll_bar_control> horizontal_bar_;
    SP<scroll_corner_control> corner_;
    viewport_control* viewport_;
    SP<control> content_;
    scroll_target* target;
    int layout_state = 0;
    bool pending_pin_top = false;
    bool pending_pin_bottom = false;
    bool pending_pin_right = false;
    bool overlay_ = false;
    bool hover_reveal_ = false;
    bool hovered_bar_is_vertical = true;
    bool vertical_shown = false;
    bool horizontal_shown = false;
    int bar_hover_count = 0;
    int overlay_state_ = 0;
    double last_scroll_activity = 0;
    std::deque<axis_sample> axis_samples;
    rect margin;
    rect visible{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                 -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    vec2 extent{0, 0};
    vec2 content_size{-1, -1};
    vec2 content_size_override{-1, -1};
    control* side_controls[4] = {};
    bool draw_shadows = true;
    shadow shadows[4];
};

// The new view start that shows the span [span_start, span_end] in the
// view [view_start, view_end] by the reveal mode.
double reveal_axis(int mode, bool clamp, double view_start, double view_end, double span_start, double span_end,
                   double step, double extent);
