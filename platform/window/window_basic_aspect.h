#pragma once
// Routes events into the control tree: keys along the focus chain, pointer
// events by position, hover enter and leave along the chain under the
// pointer, touch to the control that took the first touch, resizing,
// scale changes, command strings and focus.

#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "platform/window/window_aspect.h"
#include "render/geometry.h"

class control;
class window_impl;

class window_basic_aspect : public window_aspect {
public:
    explicit window_basic_aspect(window_impl* w);
    bool handle_event(input_event const& event) override;
    void observe_event(input_event const& event) override;

    // A control moved under a pointer that stays still: the next layout
    // pass sends a move so hover follows.
    void pointer_area_changed(rect old_area, rect new_area);
    void resend_pointer_if_pending();
    // The root changes.
    void forget_root();

private:
    void remember_position(input_event const& event);
    bool hover(input_event const& event);
    bool touch(input_event const& event);

    window_impl* win;
    double last_x = -1, last_y = -1;
    std::vector<SP<control>> hovered;  // root first
    SP<control> touch_capture;
    bool resend_pending = false;
};

// Runs a command string along the focus chain from the root; logs it when
// command logging is on, and always when it does not parse.
bool run_command_string(control* root, substring text);
