#pragma once
// The other visible occurrences of a selected whole word, outlined while
// the view's "match_selection" is on and no find highlights are shown.

#include <optional>

#include "tandril/text/control/interfaces/token_renderer.h"

class TextBufferView;

// With one selection region, the occurrence pattern is set from it first:
// the escaped word between word boundaries when the region is a whole word
// of at most 4000 characters, else empty; with several regions the last
// pattern stays. The item, when any, points at `matches`, which must
// outlive the draw.
std::optional<region_draw_item> occurrence_draw_item(TextBufferView& view, SelectionRegion visible,
                                                     SelectionSet* matches);
