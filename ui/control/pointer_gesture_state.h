#pragma once
// Turns the finger movement of touch events into pointer input: a tap is a
// left click, a long press a right click, a drag along an allowed axis a
// press, moves and a release, and any other drag scrolling that goes on
// kinetically after the finger lifts. Owned by its control, made on the
// control's first touch event. Main thread only.

#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "render/geometry.h"

class control;
struct input_event;

enum gesture_kind : int32_t { gesture_tap = 0, gesture_long_press = 1, gesture_drag = 2, gesture_scroll = 3 };

enum gesture_flags : uint32_t { gesture_first = 1, gesture_last = 2, gesture_kinetic = 4 };

struct gesture {
    gesture_kind kind = gesture_tap;
    vec2 position;
    vec2 delta;
    vec2 second_position;
    uint32_t flags = 0;
};

struct gesture_steps {
    std::vector<gesture> gestures;
    bool continue_kinetic = false;
};

struct pointer_gesture_state {
    enum phase_t : int32_t { idle = 0, scrolling = 1, kinetic = 2, dragging = 3 };

    struct sample {
        double time, x, y;
    };

    bool tap_enabled = true;
    bool long_press_enabled = true;
    bool horizontal_drag_allowed = false;
    bool vertical_drag_allowed = false;
    std::vector<sample> samples;
    int32_t phase = idle;
    vec2 kinetic_velocity;
    vec2 kinetic_anchor;
    vec2 kinetic_offset;
    double release_time = 0;

    gesture_steps add_sample(double x, double y, double t);
    gesture_steps release();
    gesture_steps kinetic_step(double t);

    // Feeds the event's driving touch points and sends what they make to
    // the control's native window at once.
    void process(input_event const& event, SP<control> const& owner);
};

// The pointer events a gesture stands for, handed to the owner's native
// window; a continued kinetic scroll queues its next step in 16 ms.
void dispatch_gestures(gesture_steps const& steps, SP<control> const& owner);
