#pragma once
// The Tab key moving the keyboard focus among a container's focusable
// controls. A dialog panel offers every input event to `handle_tab_key`
// before its focused control sees it; Tab stays with a control that shows
// an auto-complete list.

struct input_event;
class control;

// Focuses the next (or previous) visible focusable control under the root,
// wrapping around; stores it in `out` when not null. True whenever the root
// has more than one focusable control, even when none could be focused.
bool focus_next_control(control* root, bool forward, control** out);

// A press of Tab or shift+Tab moves the focus; its release is consumed.
bool handle_tab_key(control* root, input_event const& event, control** out);
