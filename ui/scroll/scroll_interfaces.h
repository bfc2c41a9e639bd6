#pragma once
// The three sides of scrolling: the content's `scroll_target`, which owns
// its position; the `scroller` it calls to be scrolled; and the
// `scroll_data_source` that scroll bars read and drive.

#include <cstddef>
#include <vector>

#include "render/color.h"
#include "render/geometry.h"

class scroll_bar_control;

// The content's size at a time of the animation clock.
struct content_size_keyframe {
    double time = 0;
    double width = 0;
    double height = 0;
};

struct scroll_marker {
    double start = 0;
    double end = 0;
    uint32_t colour = 0;
};

class scroller {
public:
    virtual ~scroller() = default;
    virtual void scroll_to(vec2 position, bool animate, bool clamp) = 0;
    virtual void scroll_by(vec2 delta, bool animate, bool clamp) = 0;
    virtual void scroll_to_point(vec2 point, int reveal_mode, bool animate, bool clamp) = 0;
    // Modes: 0 at the edge, 1 with a fifth of the spare room, 2 the edge
    // within one step and a fifth farther, 3 centred.
    virtual void scroll_to_rect(rect r, int reveal_mode, bool animate, bool clamp) = 0;
    virtual void update_scroll_bars() = 0;
    virtual void set_scroll_markers(std::vector<scroll_marker> const& markers) = 0;
    // The scrolled size follows the keyframes instead of the content's
    // measured size until the last one has passed.
    virtual void animate_content_size(content_size_keyframe const* keyframes, std::size_t count) = 0;
    virtual void stop_content_size_animation() = 0;
};

class scroll_data_source {
public:
    class subscriber {
    public:
        virtual ~subscriber() = default;
        // The visible part in content coordinates.
        virtual void on_scroll_changed(rect visible) = 0;
    };

    virtual ~scroll_data_source() = default;
    virtual void add_subscriber(subscriber* s) = 0;
    virtual void remove_subscriber(subscriber* s) = 0;
    virtual void scroll_to(vec2 position, bool animate, bool clamp) = 0;
    // With current_only false, an axis that animates reports its target.
    virtual vec2 scroll_position(bool current_only) = 0;
    virtual vec2 scroll_extent() = 0;
    virtual vec2 viewport_size() = 0;
    virtual vec2 step_size() = 0;
    virtual void on_scroll_bar_hover(scroll_bar_control* bar, bool entered) = 0;
};

class scroll_target {
public:
    virtual ~scroll_target() = default;
    // Null when the scroller goes away.
    virtual void set_scroll_container(scroller* s) = 0;
    virtual void on_visible_rect_changed(rect current, rect final) = 0;
    virtual void set_position(vec2 p) = 0;
    virtual vec2 position() = 0;
    // A negative component asks for the default step.
    virtual vec2 step_size() = 0;
    virtual vec2 overscroll_before() { return {1, 1}; }
    virtual vec2 overscroll_after() { return {1, 1}; }
    // A negative component means the step size.
    virtual vec2 overscroll_inset() { return {-1, -1}; }
    virtual bool allows_overscroll() { return true; }
    virtual bool scrolls_vertically() { return true; }
    virtual bool scrolls_horizontally() { return true; }
    // What it draws of the shown part follows the shown rectangle, not its
    // own size: a scroll that also resizes it may move its drawn pixels.
    virtual bool draws_by_shown_rect() { return false; }
    // The width of a strip at the shown part's left that it draws in place
    // while it scrolls sideways (a gutter).
    virtual double still_left_strip() { return 0; }
    virtual bool background_is_light() = 0;
    // Writes the bar colour when the target has one.
    virtual bool scroll_bar_color(uint32_t* out) = 0;
};
