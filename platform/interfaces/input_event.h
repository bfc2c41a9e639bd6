#pragma once
// The one event record of native windows, handed to a window's event
// handler and along the control tree. The input code fills the fields of
// each kind; the loop itself only makes `closed` events. A record is zeroed
// before it is filled and is sized for its largest kind (eight touch
// points).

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
    entered_full_screen = 17,
    left_full_screen = 18,
};

struct key_event_fields {
    uint8_t pressed;     // 1 press, 0 release
    int32_t key;         // key code (platform/interfaces/key_codes.h), 0 when unknown
    uint32_t modifiers;  // key_modifier bits
};

struct character_event_fields {
    uint32_t code_point;
};

struct mouse_button_event_fields {
    double x, y;  // content coordinates
    double factor;
    int32_t button;  // 1 left, 2 right, 3 middle, 4 and up as GDK numbers them
    uint8_t clicks;  // 0 release, 1 to 3 press
    uint32_t modifiers;
};

struct mouse_move_event_fields {
    double x, y;
    double dx, dy;  // since the last pointer position
    double vx, vy;  // averaged, content units per second
    uint32_t modifiers;
};

inline constexpr int max_touch_points = 8;

enum touch_point_flags : uint32_t {
    touch_point_began = 1,
    touch_point_ended = 2,
    touch_point_first = 4,
};

struct touch_point {
    double x, y;
    double start_x, start_y;
    uint32_t id;
    uint32_t flags;  // touch_point_flags
};

struct touch_event_fields {
    int32_t count;  // 1 to max_touch_points
    touch_point points[max_touch_points];
};

struct scroll_event_fields {
    double x, y;
    double dx, dy;  // notches or smooth units
    double pixels_x, pixels_y;  // left 0 here; touch gestures fill them
    double sx, sy;              // the amount to scroll
    double unused_x, unused_y;
    uint32_t modifiers;
    uint8_t smooth;  // 1 for touch-pad and kinetic scrolling
};

struct drop_files_event_fields {
    double x, y;
    uint8_t several;   // the drop holds more than one file
    char const* path;  // UTF-8, valid during delivery
};

struct command_string_event_fields {
    char const* text;  // a command string, UTF-8, valid during delivery
};

struct input_event {
    input_event_kind kind = key;
    px_window_t* window = nullptr;
    // The largest kind first, so that `{}` zeroes the whole block.
    union {
        touch_event_fields touch;
        key_event_fields key;
        character_event_fields character;
        mouse_button_event_fields mouse_button;
        mouse_move_event_fields mouse_move;
        scroll_event_fields scroll;
        drop_files_event_fields drop_files;
        command_string_event_fields command_string;
    } data{};
};
