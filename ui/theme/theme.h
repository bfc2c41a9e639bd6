#pragma once
// A window's theme as the toolkit sees it: it styles a control by its
// theme classes, its parents and its attribute bits, and hands controls
// the interface font size, font options and palette colours it was given.
// Shared by every control of a tree. Main thread.

#include <cstdint>

#include "core/ref_counted.h"
#include "ui/theme/style_record.h"

class control;

class theme : public ref_counted {
public:
    // Adds to the record the items of every rule that matches the control,
    // a later item of a property replacing the earlier.
    virtual void style_match(control const& styled, style_record* out) const = 0;
    // The interface font size in px ("font_size", 11 by default). Reading
    // it marks it read: a later change of the size then asks for a new
    // theme.
    virtual double font_size() const = 0;
    // The font option bits of "theme_font_options"; -1 while none were given.
    virtual int32_t default_font_style() const = 0;
    // The same bits, 0 while none were given.
    uint32_t font_options() const {
        int32_t const options = default_font_style();
        return options == -1 ? 0 : static_cast<uint32_t>(options);
    }
    // Colour n of the colour scheme's palette (1 foreground ... 11
    // pinkish), packed with red in the low byte, and marked used so that a
    // later change of it asks for a new theme; 0 for another n or a colour
    // not given.
    virtual uint32_t palette_color(int) const { return 0; }
};
