#pragma once
// Native top-level windows: a GTK window holding a box with the drawing area
// on which the control tree is painted. Main thread; every call accepts a
// null window and then does nothing.

#include <cstdint>

#include "render/geometry.h"

class px_window_event_handler;
struct px_window_t;

enum px_window_flags : unsigned {
    px_window_dialog = 1u << 0,         // no menu bar, dialog type hint
    px_window_fixed_size = 1u << 1,     // not resizable
    px_window_modal = 1u << 2,
    px_window_popup = 1u << 3,          // a popup window instead of a top-level one
    px_window_no_header_bar = 1u << 4,
    px_window_keep_above = 1u << 5,
    px_window_transparent = 1u << 8,    // RGBA visual, painted by the application
    px_window_opengl = 1u << 17,        // paint through OpenGL unless it failed before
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
// Destroys the GTK window at once, or when a drag that started in it ends;
// the handler hears `closed`.
void px_window_destroy(px_window_t* window);
void px_window_show(px_window_t* window, bool flag);
void px_window_hide(px_window_t* window);

// "text - application (MARK / MARK)"; the application name alone for an
// empty text.
void px_window_set_title(px_window_t* window, char const* text, unsigned marks);

// Only for a shown window: raises it and gives it the focus.
void px_window_present(px_window_t* window);

px_window_event_handler* px_window_get_event_handler(px_window_t* window);
// Replaces the pointer; the previous handler is not deleted.
void px_window_set_event_handler(px_window_t* window, px_window_event_handler* handler);

// In content coordinates; ignored until shown.
void px_window_invalidate(px_window_t* window, int left, int top, int right, int bottom);
// Moves the shown pixels of the area by (dx, dy) at the next paint, which
// then paints only what the move uncovers and what was waiting to be
// painted (moved along). False when the window cannot (OpenGL, not X11,
// inside a paint, too many moves waiting): the caller invalidates instead.
bool px_window_scroll_pixels(px_window_t* window, int left, int top, int right, int bottom, int dx, int dy);
int px_window_get_scale_factor(px_window_t* window);

// The content's size, and the frame's size when last neither iconified,
// maximised nor full screen.
vec2 px_window_get_size(px_window_t* window);
vec2 px_window_get_normal_size(px_window_t* window);
// Screen position of the content's corner, and the content's screen
// rectangle (inverted and infinite for a null window).
vec2 px_get_window_origin(px_window_t* window);
rect px_window_get_frame(px_window_t* window);

// Screen coordinates of the content. Before realisation they are kept and
// applied then, the position first.
void px_window_set_position(px_window_t* window, double x, double y);
// The menu bar's height is added while it shows.
void px_window_set_size(px_window_t* window, double width, double height);
void px_window_set_frame(px_window_t* window, double left, double top, double right, double bottom);

void px_window_grab_focus(px_window_t* window);
bool px_window_has_focus(px_window_t* window);
bool px_window_parent_has_focus(px_window_t* window);
// The parent when there is one, else the window.
px_window_t* px_window_get_toplevel(px_window_t* window);

// False only on a Wayland display.
bool px_display_not_wayland();
// The title bar never lies over the content here.
bool px_window_overlaps_title_bar(px_window_t* window);
