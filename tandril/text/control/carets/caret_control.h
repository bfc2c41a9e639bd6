#pragma once
// caret_control: one caret of a text control, a child the control places,
// colours and fades. It draws a single line and never over the gutter.

#include <cstdint>

#include "ui/control/control.h"

class tandril_text_control;

enum caret_kind : int32_t { caret_bar = 0, caret_top_line = 1, caret_hidden = 2, caret_bottom_line = 3 };

class caret_control : public control {
public:
    explicit caret_control(tandril_text_control* owner) : owner(owner) {}

    // Red in the low byte. Both invalidate only on a change.
    void set_colour(uint32_t rgba);
    void set_opacity(uint8_t level);
    uint32_t colour() const { return colour_; }
    uint8_t opacity() const { return opacity_; }

    // Written by the text control at every caret update.
    double text_left = 0;
    int32_t kind = caret_bar;
    int32_t line_width = 1;

    bool cursor(int*, double, double) override { return false; }
    void draw(px_render_context* context, rect dirty) override;

private:
    tandril_text_control* owner;
    uint32_t colour_ = 0xFF000000;
    uint8_t opacity_ = 255;
};
