#pragma once
// The desktop of internal drags over the native windows: the open-window
// list, their screen geometry and workspace, and the platform drag that
// replaces them on Wayland. Main thread only.

#include "ui/drag/drag_desktop.h"

class native_drag_desktop : public drag_desktop {
public:
    std::vector<window*> open_windows() override;
    vec2 window_origin(window* w) override;
    vec2 window_size(window* w) override;
    bool shown_on_current_workspace(window* w) override;
    void set_window_position(window* w, vec2 position) override;
    bool not_on_wayland(window* w) override;
    bool start_platform_drag(window* w, px_drag_drop_data* payload) override;
    void set_drag_image_visible(bool visible) override;
};
