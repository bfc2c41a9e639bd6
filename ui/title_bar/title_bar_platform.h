#pragma once
// What a window's title bar control asks of its native window: the title
// bar's colours (answering the strip's metrics), its light or dark style,
// whether the window is full screen and whether it hides its title bar.
// Implemented over the native windows; tests give a fake one.

#include "platform/interfaces/title_bar.h"
#include "render/color.h"

class window;

class title_bar_platform {
public:
    virtual ~title_bar_platform() = default;
    virtual px_title_bar_metrics set_colors(window* w, color background, color foreground) = 0;
    virtual void set_style(window* w, px_title_bar_style_t style) = 0;
    virtual bool is_full_screen(window* w) = 0;
    virtual bool title_bar_hidden(window* w) = 0;
};

// The process's one, set by the platform at start-up; null before and in
// tests that give none.
inline title_bar_platform*& process_title_bar_platform() {
    static title_bar_platform* platform = nullptr;
    return platform;
}
