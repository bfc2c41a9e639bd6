#pragma once
// The desktop of internal drags over the native windows: the open-window
// list, their screen geometry and workspace. Main thread only.

#include "ui/drag/drag_desktop.h"

class native_drag_desktop : public drag_desktop {
public:
    std::vector<window*> open_windows() override;
    vec2 window_origin(window* w) override;
    vec2 window_size(window* w) override;
    bool shown_on_current_workspace(window* w) override;
    void set_window_position(window* w, vec2 position) override;
};
