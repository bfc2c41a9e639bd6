#pragma once
// SchemeGlobals: the global settings of a loaded colour scheme, with the
// values they have before any scheme is loaded; views copy them.

#include <cstdint>
#include <string>

#include "core/value.h"
#include "render/color.h"
#include "tandril/text/syntax/style.h"

struct SchemeGlobals {
    SchemeGlobals();

    Style selection;
    Style inactive_selection;
    Style highlight;
    Style find_highlight;
    Style find_area;
    Style brackets;
    Style bracket_contents;
    Style tags;

    color foreground{0, 0, 0, 1};
    color background{1, 1, 1, 1};
    color accent;

    color redish, orangish, yellowish, greenish, cyanish, bluish, purplish, pinkish;

    color caret{0, 0, 0, 1};
    color block_caret{0, 0, 0, 1};
    color block_caret_border;
    color block_caret_underline{0, 0, 0, 1};
    int32_t block_caret_corner_radius = 1;
    int32_t block_caret_corner_style = 1;  // square 0, round 1, cut 2

    color selection_border{0, 0, 0.8f, 1};
    color inactive_selection_border{0, 0, 0.8f, 1};
    int32_t selection_border_width = 1;
    int32_t selection_corner_radius = 3;
    int32_t selection_corner_style = 1;

    color line_highlight{0.9f, 0.9f, 0.9f, 1};
    color line_highlight_blend{1, 1, 1, 1};
    color misspelling{1, 0, 0, 1};
    color rulers{0.25f, 0.25f, 0.25f, 1};
    color gutter{1, 1, 1, 1};
    color gutter_foreground{0, 0, 0, 1};
    color gutter_foreground_highlight{0, 0, 0, 1};
    color minimap_border{0, 0, 0, 1};
    color scroll_highlight{0, 0, 0, 1};
    color scroll_selected_highlight{0, 0, 0, 1};
    color guide{0, 0, 0, 1};
    color active_guide{0, 0, 0, 1};
    color stack_guide{0, 0, 0, 1};
    color shadow{32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 1};
    color fold_marker{1, 221 / 255.0f, 51 / 255.0f, 1};
    color invisibles;

    int32_t shadow_width = 8;

    color line_diff_added{0, 1, 0, 1};
    color line_diff_modified{1, 1, 0, 1};
    color line_diff_deleted{1, 0, 0, 1};
    int32_t line_diff_width = 3;

    std::string popup_css;
    std::string phantom_css;
    std::string sheet_css;
    std::string lightness_class;
};

// The eight palette colours in order, redish first.
color* palette_colors(SchemeGlobals& g, int i);
color const* palette_colors(SchemeGlobals const& g, int i);
extern char const* const palette_names[8];
// Their ideal hues in turns.
extern float const palette_hues[8];

// An object of the 39 global colours as hex texts, keys sorted.
value scheme_globals_to_value(SchemeGlobals const& globals);
