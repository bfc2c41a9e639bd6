/*
 * Gives the colour globals their starting values and turns them into hex texts. The palette
 * colours are reached by index through palette_colors, and palette_names and palette_hues use the
 * same index, so the three lists have to keep one order. The constructor completes what the member
 * initialisers in the header begin, filling in the styles and the colours that have to be
 * computed.
 */
#include "tandril/text/syntax/scheme_globals.h"

#include "render/color_models.h"
#include "render/color_text.h"

char const* const palette_names[8] = {"redish", "orangish", "yellowish", "greenish",
                                      "cyanish", "bluish",   "purplish", "pinkish"};
float const palette_hues[8] = {0, 0.1f, 0.17f, 0.3f, 0.47f, 0.6f, 0.76f, 0.87f};

color* palette_colors(SchemeGlobals& g, int i) {
    // The table is built anew for the given object, so the returned pointer goes into g and lives
    // as long as g does; i must be from 0 to 7.
    color* const all[8] = {&g.redish, &g.orangish, &g.yellowish, &g.greenish,
                           &g.cyanish, &g.bluish,  &g.purplish,  &g.pinkish};
    return all[i];
}

// The cast lets both overloads share one table: nothing is written through it, and the result is
// const again.
color const* palette_colors(SchemeGlobals const& g, int i) { return palette_colors(const_cast<SchemeGlobals&>(g), i); }

SchemeGlobals::SchemeGlobals() {
    color const unset;
    selection.foreground = unset;
    selection.background = {0, 0, 1, 1};
    inactive_selection.foreground = unset;
    inactive_selection.background = {0.6f, 0.6f, 0.6f, 1};
    highlight.foreground = unset;
    highlight.background = {0, 0, 1, 1};
    find_highlight.foreground = {0, 0, 0, 1};
    find_highlight.background = {1, 231 / 255.0f, 146 / 255.0f, 1};
    // Has to follow both assignments to find_highlight, since it copies them as they are at this
    // point.
    find_area = find_highlight;
    // Full saturation at half lightness gives the pure hue: hue 0 becomes (1, 0, 0), and hue 0.6
    // becomes (0, 0.4, 1).
    for (int i = 0; i < 8; ++i) *palette_colors(*this, i) = hsl_to_rgb({palette_hues[i], 1, 0.5f, 1});
    // Member initialisers run before this body, so this mixes black and white into a grey.
    // Changing foreground or background later does not update it.
    invisibles = blend(0.35f, foreground, background);
}

value scheme_globals_to_value(SchemeGlobals const& g) {
    // For the selection styles the plain name carries the background and the "_foreground" name
    // the text colour. Some colours, such as fold_marker and the line_diff ones, are not part of
    // the object.
    std::pair<char const*, color> const members[] = {
        {"accent", g.accent},
        {"active_guide", g.active_guide},
        {"background", g.background},
        {"block_caret", g.block_caret},
        {"block_caret_border", g.block_caret_border},
        {"block_caret_underline", g.block_caret_underline},
        {"bluish", g.bluish},
        {"caret", g.caret},
        {"cyanish", g.cyanish},
        {"find_area_highlight", g.find_area.foreground},
        {"find_highlight", g.find_highlight.background},
        {"find_highlight_foreground", g.find_highlight.foreground},
        {"foreground", g.foreground},
        {"greenish", g.greenish},
        {"guide", g.guide},
        {"gutter", g.gutter},
        {"gutter_foreground", g.gutter_foreground},
        {"gutter_foreground_highlight", g.gutter_foreground_highlight},
        {"highlight", g.highlight.background},
        {"inactive_selection", g.inactive_selection.background},
        {"inactive_selection_border", g.inactive_selection_border},
        {"inactive_selection_foreground", g.inactive_selection.foreground},
        {"invisibles", g.invisibles},
        {"line_highlight", g.line_highlight},
        {"minimap_border", g.minimap_border},
        {"misspelling", g.misspelling},
        {"orangish", g.orangish},
        {"pinkish", g.pinkish},
        {"purplish", g.purplish},
        {"redish", g.redish},
        {"rulers", g.rulers},
        {"scroll_highlight", g.scroll_highlight},
        {"scroll_selected_highlight", g.scroll_selected_highlight},
        {"selection", g.selection.background},
        {"selection_border", g.selection_border},
        {"selection_foreground", g.selection.foreground},
        {"shadow", g.shadow},
        {"stack_guide", g.stack_guide},
        {"yellowish", g.yellowish},
    };
    value result;
    value_map& object = result.set_object();
    for (auto const& [key, c] : members) {
        char hex[16];
        object[key] = value(format_hex_color(c, hex));
    }
    return result;
}
