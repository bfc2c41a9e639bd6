#pragma once
// The strip above a window's content where a title bar drawn by the
// program goes: a plain fill of the title bar's background colour, of no
// height where the desktop draws the title bar.

#include "ui/control/control.h"

class title_bar_background_control : public control {
public:
    void draw(px_render_context* context, rect dirty) override;
    bool clips_content() override { return true; }

    // Kept beside the background for platforms that draw the text too.
    packed_color foreground;
    packed_color background;
};
