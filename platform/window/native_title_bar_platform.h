#pragma once
// The title bars of the native windows: their colours, style and states.
// Main thread only.

#include "ui/title_bar/title_bar_platform.h"

class native_title_bar_platform : public title_bar_platform {
public:
    px_title_bar_metrics set_colors(window* w, color background, color foreground) override;
    void set_style(window* w, px_title_bar_style_t style) override;
    bool is_full_screen(window* w) override;
    bool title_bar_hidden(window* w) override;
};
