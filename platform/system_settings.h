#pragma once
// Desktop settings the rest of the editor asks the platform for. Main thread.

class binary_input_stream;
class binary_output_stream;

// The text cursor's blink period in seconds, 0 when it does not blink. Read
// from GTK's settings once and kept until forget_cursor_blink_period().
double px_cursor_blink_period();
// Focus changes call it, so the next query reads the settings again.
void forget_cursor_blink_period();

// Whether the desktop wants overlay scroll bars (GNOME's interface schema).
bool px_overlay_scrolling_enabled();
// Called when a window's settings report a change of overlay scrolling;
// null clears it.
void px_set_overlay_scrolling_callback(void (*callback)(void*), void* data);
void px_notify_overlay_scrolling_changed();

// Platform defaults of settings.
bool px_default_scroll_by_pages();
int px_text_drag_delay();

// The pointer shape of several drag handlers together: two shapes above 7
// combine bitwise, otherwise the larger wins.
unsigned px_merge_cursors(unsigned a, unsigned b);

// The platform's section of the start-up cache: whether the dark theme
// variant is preferred, so windows made early get it already.
void px_save_startup_state(binary_output_stream& out);
void px_load_startup_state(binary_input_stream& in);
