#pragma once
// Native top-level windows: a GTK window holding a box with the drawing area
// on which the control tree is painted. Main thread; every call accepts a
// null window and then does nothing.

#include <cstdint>

class px_window_event_handler;
struct px_window_t;

enum px_window_flags : unsigned {
    px_window_dialog = 1u << 0,         // no menu bar, dialog type hint
    px_window_fixed_size = 1u << 1,     // not resizable
    px_window_modal = 1u << 2,
    px_window_popup = 1u << 3,          // a popup window instead of a top-level one
    px_window_no_header_bar = 1u << 4,
    px_window_keep_above = 1u << 5,
};

// Title marks, shown in this order after the application name.
enum px_title_marks : unsigned {
    px_title_safe_mode = 0x10,
    px_title_sudo = 0x20,
};

// The window holds `handler` and deletes whichever handler it holds when it
// is destroyed. Not shown yet.
px_window_t* px_create_window(px_window_event_handler* handler, px_window_t* parent, char const* title,
                              unsigned flags, double width, double height);
// Destroys the GTK window at once; the handler hears `closed`.
void px_window_destroy(px_window_t* window);
void px_window_show(px_window_t* window, bool flag);
void px_window_hide(px_window_t* window);

// "text - application (MARK / MARK)"; the application name alone for an
// empty text.
void px_window_set_title(px_window_t* window, char const* text, unsigned marks);

// Screen position of the content's corner; before realisation it is kept and
// applied then.
void px_window_set_position(px_window_t* window, double x, double y);
