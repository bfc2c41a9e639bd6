#pragma once
// What a drag across the program's windows asks of the desktop: the open
// windows in list order, where each lies on the screen, whether it shows on
// the current workspace, moving a window; and on a Wayland display, where
// windows cannot be placed, the platform's own drag and its image.
// Implemented over the native windows; tests give a fake one.

#include <vector>

#include "render/geometry.h"

class window;
struct px_drag_drop_data;

class drag_desktop {
public:
    virtual ~drag_desktop() = default;
    // First opened first.
    virtual std::vector<window*> open_windows() = 0;
    // Screen coordinates.
    virtual vec2 window_origin(window* w) = 0;
    virtual vec2 window_size(window* w) = 0;
    virtual bool shown_on_current_workspace(window* w) = 0;
    virtual void set_window_position(window* w, vec2 position) = 0;
    // False when the window is on a Wayland display.
    virtual bool not_on_wayland(window* w) = 0;
    // Starts the platform's drag of the payload from the window with button
    // 1; the platform owns the payload and deletes it when the drag ends,
    // at once when it cannot start.
    virtual bool start_platform_drag(window* w, px_drag_drop_data* payload) = 0;
    // Shows or hides the platform drag's image; nothing without a drag.
    virtual void set_drag_image_visible(bool visible) = 0;
};

// The process's desktop, set by the platform at start-up; null before and
// in tests that give none.
inline drag_desktop*& process_drag_desktop() {
    static drag_desktop* desktop = nullptr;
    return desktop;
}
