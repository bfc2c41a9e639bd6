#pragma once
// Preparing one paint of a view's text area: the bracket pair and the tag
// names to mark, the named region sets, the occurrences of the selected
// word, and the flags; the view's renderer then draws them. A paint in
// several passes prepares once and draws each pass from what it prepared.

#include <deque>

#include "tandril/text/control/interfaces/token_renderer.h"

class Canvas;
class TextBufferView;
struct viewport_box;

// What a paint of the text area draws, whatever the area. The request's
// items point into `styles` and `occurrences`, so it is kept in place.
struct prepared_text_area {
    token_draw_request request;
    std::deque<Style> styles;
    SelectionSet occurrences;

    prepared_text_area() = default;
    prepared_text_area(prepared_text_area const&) = delete;
    prepared_text_area& operator=(prepared_text_area const&) = delete;
};

// Fills `out`, which holds nothing yet. A minimap gives the box over what
// its main view shows.
void prepare_text_area(TextBufferView& view, bool focused, viewport_box const* box, prepared_text_area* out);
// Draws the prepared paint's `area` onto `canvas`.
void draw_prepared_text_area(TextBufferView& view, prepared_text_area& prepared, Canvas* canvas, rect const& area);

// Prepares and draws at once; null `canvas` only prepares.
void draw_text_area(TextBufferView& view, Canvas* canvas, rect const& area, bool focused,
                    viewport_box const* box = nullptr);
