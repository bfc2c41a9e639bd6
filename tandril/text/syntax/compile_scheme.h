#pragma once
// The second half of a scheme load: the variables, the built-in diff rules,
// the scheme's rules, the palette, every global with its defaults and
// derived colours, the bracket and tag styles, the region rules and the
// generated CSS, all into an empty SelectorStyler.

#include <vector>

#include "render/color.h"
#include "tandril/text/syntax/color_scheme_data.h"
#include "tandril/text/syntax/style.h"

class SelectorStyler;

void compile_scheme(ColorSchemeData const& data, SelectorStyler* styler);

// The foreground of the rule nearest the target by color_distance (the
// earlier of equals), or the target when none is nearer than 128 or the
// nearest is exactly opaque black.
color nearest_rule_color(std::vector<RuleStyle> const& rules, color target);

// The darkness tests of the diff rules and of the shadow width; the
// lightness class has lightness_name.
bool largest_channel_below(color c, float limit);
bool all_channels_below(color c, float limit);
