#pragma once
// The lines the gutter and the line highlight mark for a view's selection.

#include <vector>

#include "tandril/text/control/interfaces/token_renderer.h"

class TextBufferView;

struct gutter_line_lists {
    std::vector<gutter_line> carets;
    std::vector<gutter_line> selections;
};

// One line per selection region touching `visible`: a caret's line goes to
// the caret list while "highlight_line" is on, else to the selection list;
// a selection marks the line of its end (of the character before it when
// the caret shows as a block). With wrapping a line runs from its start to
// the point after its line break.
gutter_line_lists selection_gutter_lines(TextBufferView const& view, SelectionRegion visible);

// Whether the caret is drawn as a block: the style's block caret differs
// from the overwrite mode.
bool shows_block_caret(TextBufferView const& view);
