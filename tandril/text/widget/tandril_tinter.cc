/*
 * Blends tint colours into a style's globals and can take them out again. Applying saves the
 * untinted colours, the tinted background and the scheme name; reverting uses the last two to tell
 * whether the style is still the one it changed. The two alternate: a second apply without a
 * revert is refused, so tints never pile up.
 */
#include "tandril/text/widget/tandril_tinter.h"

#include <cmath>

#include "render/color_models.h"
#include "tandril/text/syntax/view_style.h"

namespace {

color apply_tint(color c, packed_color tint) {
    if (tint.rgba == 0) return c;
    color const t = color::from_rgba32(tint.rgba);
    return lerp(c, t, t.a);
}

bool same(color a, color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Close in hue (the short way round), saturation and lightness.
bool close_in_hsl(color a, color b) {
    color const x = rgb_to_hsl(a);
    color const y = rgb_to_hsl(b);
    double hue = std::fabs(x.r - y.r);
    // Hue wraps around at 1: 0.97 and 0.02 differ by 0.95, which becomes 0.05 and counts as close.
    if (hue > 0.5) hue = 1 - hue;
    return hue < 0.1 && std::fabs(x.g - y.g) < 0.4 && std::fabs(x.b - y.b) < 0.06;
}

}  // namespace

// Order matters: a channel at 0, tinted with 1 and then 0, each at alpha 0.5, goes to 0.5 and ends
// at 0.25; the reverse order ends at 0.5.
color apply_tints(color c, packed_color tint, packed_color tint_2) { return apply_tint(apply_tint(c, tint), tint_2); }

bool tandril_tinter::apply() {
    ViewStyle* style = target();
    if (applied_ || !has_tint() || !style) return false;
    SchemeGlobals& globals = style->globals;
    background = globals.background;
    selection = globals.selection.background;
    inactive_selection = globals.inactive_selection.background;
    tinted_background = apply_tints(background, tint, tint_2);
    // The gutter keeps its own copy of the background.
    if (same(globals.gutter, background)) globals.gutter = tinted_background;
    globals.background = tinted_background;
    if (close_in_hsl(selection, tinted_background)) {
        globals.selection.background = apply_tints(selection, tint, tint_2);
        globals.inactive_selection.background = apply_tints(inactive_selection, tint, tint_2);
    }
    applied_ = true;
    scheme = style->color_scheme;
    return !same(tinted_background, background) || !same(globals.selection.background, selection);
}

bool tandril_tinter::revert() {
    if (!applied_) return false;
    // Cleared even when nothing is restored below, so that the next apply saves the style's
    // present colours.
    applied_ = false;
    ViewStyle* style = target();
    bool restored = false;
    // After a scheme change or reload the saved colours may be stale, and writing them back would
    // overwrite the new ones.
    if (style && style->color_scheme == scheme && same(style->globals.background, tinted_background)) {
        SchemeGlobals& globals = style->globals;
        if (same(globals.gutter, tinted_background)) globals.gutter = background;
        globals.background = background;
        globals.selection.background = selection;
        globals.inactive_selection.background = inactive_selection;
        restored = true;
    }
    scheme.clear();
    tinted_background = background = selection = inactive_selection = color{};
    return restored;
}
