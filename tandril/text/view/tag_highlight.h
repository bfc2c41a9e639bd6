#pragma once
// The names of the tag pair a view marks around its caret.

#include <array>

#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;

// With "match_tags" on and one caret inside a tag ("meta.tag"), the name
// regions of the opening tag enclosing it and of its closing tag, each
// looked for at most 40000 characters away; {-1, -1} twice when none.
std::array<SelectionRegion, 2> tag_highlight(TextBufferView& view);
