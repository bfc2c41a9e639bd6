#pragma once
// Indentation the editor inserted itself, kept in the view's "autows"
// region set: xpos n > 0 means n characters inserted and not touched since,
// -n means kept but no longer recomputed. Typing records it, and the two
// passes after every typing or deleting operation trim what the caret has
// left and recompute what is still untouched. An edit that only moves carets
// (a command or the pointer) and a save run the first pass too.

#include <cstdint>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

// Inserts the indentation of the line just started at `caret` (after a
// newline) and records it in *out.
void indent_new_line(TextBufferView& view, int64_t caret, std::vector<SelectionRegion>* out);

// Adds regions recorded from the last caret to the first, each moved by the
// text inserted at the carets in front of it.
void add_automatic_regions(TextBufferView& view, std::vector<SelectionRegion> const& regions);

// Forgets automatic white space no caret is on any more (erasing it from a
// line that holds nothing else when "trim_automatic_white_space" is on and
// the user has not changed it), and marks what the user changed.
void prune_automatic_white_space(TextBufferView& view);

// Recomputes untouched automatic white space, so a line moves out when what
// was typed on it calls for less indentation.
void reindent_automatic_white_space(TextBufferView& view);
