#pragma once
// Tints a text control's colour scheme from its theme: the background
// takes up to two tint colours by their alpha, and the selection colours
// follow when they sit close to the tinted background. A tint is applied
// at most once at a time; reverting restores the scheme's own colours only
// while the same scheme and tinted background are still in place.

#include <string>

#include "render/color.h"

struct ViewStyle;

// The colour's red, green and blue moved towards each set tint by its
// alpha; the colour's own alpha is kept. A tint of 0 is none.
color apply_tints(color c, packed_color tint, packed_color tint_2);

class tandril_tinter {
public:
    virtual ~tandril_tinter() = default;
    // The style to tint; null when there is none.
    virtual ViewStyle* target() = 0;

    packed_color tint;
    packed_color tint_2;

    // Whether the style's colours changed.
    bool apply();
    bool revert();
    bool applied() const { return applied_; }
    bool has_tint() const { return tint.rgba != 0 || tint_2.rgba != 0; }

private:
    bool applied_ = false;
    std::string scheme;
    color tinted_background;
    color background;
    color selection;
    color inactive_selection;
};
