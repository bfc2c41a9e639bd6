/*
 * Passes an internal drag's questions and moves on to the native layer, asking each window for its
 * native handle on every call and storing nothing. A window object can outlive its native window,
 * so the handle may be null by the time a drag asks.
 */
#include "platform/window/native_drag_desktop.h"

#include "platform/drag_drop/native_drag.h"
#include "platform/native_window.h"
#include "platform/window/open_windows.h"
#include "platform/window/window_impl.h"
#include "platform/window_geometry.h"

std::vector<window*> native_drag_desktop::open_windows() {
    std::vector<window*> out;
    // Copies into a new vector, so the caller may walk it while focus changes reorder the real
    // list.
    for (window_impl* w : get_open_windows()) out.push_back(w);
    return out;
}

vec2 native_drag_desktop::window_origin(window* w) { return px_get_window_origin(w->native_window()); }

vec2 native_drag_desktop::window_size(window* w) {
    px_window_t* native = w->native_window();
    return native ? px_window_get_size(native) : vec2{0, 0};
}

bool native_drag_desktop::shown_on_current_workspace(window* w) {
    // Null once the native window has closed; a closed window counts as not shown.
    px_window_t* native = w->native_window();
    return native && px_window_is_on_current_workspace(native);
}

void native_drag_desktop::set_window_position(window* w, vec2 position) {
    if (px_window_t* native = w->native_window()) px_window_set_position(native, position.x, position.y);
}

bool native_drag_desktop::not_on_wayland(window*) { return px_display_not_wayland(); }

bool native_drag_desktop::start_platform_drag(window* w, px_drag_drop_data* payload) {
    return px_window_start_drag(w->native_window(), payload);
}

void native_drag_desktop::set_drag_image_visible(bool visible) { px_set_drag_image_visible(visible); }
