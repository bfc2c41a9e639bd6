#pragma once
// A window's theme as the toolkit sees it: it styles a control by its
// theme classes, its parents and its attribute bits. Shared by every
// control of a tree. Main thread.

#include <cstdint>

#include "core/ref_counted.h"
#include "core/value.h"
#include "ui/theme/style_record.h"

class control;
class control_animation;

class theme : public ref_counted {
public:
    // Fills the record with the values of every rule that matches the
    // control; leaves it empty when none does.
    virtual void style_match(control const& styled, style_record* out) const = 0;
    // The default font size.
    virtual double font_size() const = 0;
    // The default font style flags; -1 for none.
    virtual int32_t default_font_style() const = 0;
    // The animation that moves the property to its new value, when the
    // theme animates it; null sets it at once.
    virtual control_animation* property_animation(control&, property const&, value const&) const { return nullptr; }
};
