#pragma once
// Keyboard, focus and input-method signals of a native window, turned into
// input_event records for its handler.

struct key_event_fields;
struct px_window_t;

// Connects the signals; px_create_window calls it once per window.
void connect_window_input(px_window_t* window);

// The held modifiers after a key: a modifier key's press adds its bit, any
// release takes GDK's state.
void update_modifier_state(key_event_fields const& key);

// The input method's caret rectangle, in content coordinates.
void px_window_set_ime_cursor_location(px_window_t* window, double left, double top, double right, double bottom);
void px_window_ime_focus_in(px_window_t* window);
void px_window_ime_focus_out(px_window_t* window);
// Nothing to do on this platform.
void px_window_text_input_focused(px_window_t* window);
