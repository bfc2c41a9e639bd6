#pragma once
// The one event record of native windows, handed to a window's event
// handler and along the control tree. The input code fills the fields of
// each kind; the loop itself only makes `closed` events.

#include <cstdint>

struct px_window_t;

enum input_event_kind : int32_t {
    key = 0,
    character = 1,
    mouse_button = 2,
    mouse_move = 3,
    mouse_leave = 4,
    touch = 5,
    scroll = 6,
    drag_cancel = 7,
    resized = 8,
    closed = 9,
    scale_changed = 10,
    drop_files = 11,
    command_string = 12,
    focus_in = 13,
    focus_out = 14,
};

struct input_event {
    input_event_kind kind = key;
    px_window_t* window = nullptr;
};
