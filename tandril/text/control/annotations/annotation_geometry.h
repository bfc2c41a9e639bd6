#pragma once
// Where annotations go. Inline, a line's first annotation stands at the
// right edge of the visible text, or just after the line's end when the
// line reaches the edge (then it is cut there); the popup that lists a
// line's annotations opens at the inline one, or further left when it is
// too wide, and is never taller than the window's room below it less a
// margin. Lengths in device pixels of the text control, `scale` the
// window's.

#include "render/geometry.h"

struct inline_annotation_place {
    rect frame;
    bool cut = false;
    // How far the frame reaches past the visible right edge.
    double overhang = 0;
};

// `width` is the annotation's preferred width, `line_end` the position of
// its line's end, `text_left` the text area's left edge, `visible` the
// visible layout rectangle.
inline_annotation_place place_inline_annotation(double width, vec2 line_end, double text_left, rect visible,
                                                double line_height, double scale);

// The space kept right of an annotation's content: room for the "⏎" mark
// when more is hidden.
double annotation_right_space(bool several, bool more_than_one_line, double scale);

struct annotation_popup_request {
    double widest = 0;        // the widest preferred width of the popup's annotations
    double total_height = 0;  // their heights summed
    rect visible;             // the visible layout rectangle
    double text_left = 0;
    double minimap_width = 0;
    vec2 size_base;          // 32 and 10 line heights
    vec2 inline_corner;      // the inline annotation's frame's top-left corner
    double line_end_x = 0;   // its line end's layout x
    double text_area_left = 0;
    double root_height = 0;  // the window's root control
    double scale = 1;
};

struct annotation_popup_place {
    double x = 0;
    double max_width = 0;
    double max_height = 0;
    // The first annotation's right space, stretched to the visible right
    // edge; negative to keep its own.
    double first_right_space = -1;
};

annotation_popup_place place_annotation_popup(annotation_popup_request const& request);
