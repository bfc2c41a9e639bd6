#pragma once
// What a press on a scroll bar starts: dragging the puck, paging with
// auto-repeat, or scrolling at a speed set by the pointer's distance. Each
// handler lives from the press to its release or escape; the bar's
// `dragging` flag is set meanwhile.

#include "core/main_thread_queue.h"
#include "ui/control/control_animation.h"
#include "ui/drag/drag_handler.h"
#include "ui/scroll/puck_geometry.h"
#include "ui/scroll/scroll_bar_control.h"

struct input_event;

class scroll_drag_handler : public drag_handler {
public:
    // Points in window coordinates.
    scroll_drag_handler(scroll_bar_control* bar, vec2 press_point);
    // Motion moves, escape returns to the start position, a release ends.
    int handle_event(input_event const& event) override;

protected:
    virtual void on_move(vec2) {}
    scroll_data_source* source() const;

    SP<scroll_bar_control> bar;
    vec2 start_position;
    vec2 press_point;
};

class puck_drag_handler : public scroll_drag_handler {
public:
    // A start position whose x is -1 leaves the current scroll position.
    puck_drag_handler(scroll_bar_control* bar, vec2 press_point, vec2 start, double scale);
    ~puck_drag_handler() override;

protected:
    void on_move(vec2 pointer) override;

private:
    double scale;
};

class scroll_step_drag_handler : public scroll_drag_handler {
public:
    scroll_step_drag_handler(scroll_bar_control* bar, vec2 press_point, bool follow_mouse, int delay_ms,
                             int interval_ms);
    ~scroll_step_drag_handler() override;
    // One page step, then the next one scheduled after the delay.
    void step(int next_delay_ms);
    px_timeout_work_proxy* pending_step() const { return timer.get(); }

protected:
    void on_move(vec2 p) override { pointer = p; }

private:
    vec2 pointer;
    bool follow_mouse;
    double page;
    int interval;
    SP<px_timeout_work_proxy> timer;
};

// Moves the scroll position along the bar at a steady speed until removed.
class scroll_adjust_animation : public control_animation {
public:
    scroll_adjust_animation(scroll_data_source* source, int orientation, double now, double start, double speed)
        : source(source), orientation(orientation), start_time(now), start_position(start), speed_(speed) {}
    uint16_t kind() const override;
    bool step(double now) override;
    bool redraws_control() const override { return false; }
    // The position reached so far becomes the start of the new speed.
    void rebase(double now, double speed);
    double speed() const { return speed_; }
    void forget_source() { source = nullptr; }

private:
    scroll_data_source* source;
    int orientation;
    double start_time;
    double start_position;
    double speed_;
};

class scroll_adjust_drag_handler : public scroll_drag_handler {
public:
    scroll_adjust_drag_handler(scroll_bar_control* bar, vec2 press_point, scroll_adjust_speeds speeds);
    ~scroll_adjust_drag_handler() override;
    scroll_adjust_animation* animation() const { return running; }

protected:
    void on_move(vec2 pointer) override;

private:
    double speed_at(vec2 pointer) const;

    scroll_adjust_speeds speeds;
    double direction;
    scroll_adjust_animation* running;  // owned by the bar
};
