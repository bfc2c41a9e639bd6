#pragma once
// Process-wide settings that drawing and the controls read, handed over by
// the application from its global settings at start-up. Main thread.

struct interface_settings {
    double scroll_speed = 1.0;          // "scroll_speed"
    bool smooth_scroll = true;          // "smooth_scroll"
    bool animation_enabled = true;      // "animation_enabled"
    bool tree_animation_enabled = true; // "tree_animation_enabled"
    bool rendering_debug_log = false;   // "rendering_debug" is "log"
    // "scroll_reset_distance": a puck drag snaps back while the pointer is
    // farther than this across the bar; 0 never.
    double scroll_reset_distance = 0;
};

inline interface_settings& ui_settings() {
    static interface_settings settings;
    return settings;
}

inline void set_rendering_debug_log(bool enabled) { ui_settings().rendering_debug_log = enabled; }
