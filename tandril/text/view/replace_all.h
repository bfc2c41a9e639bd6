#pragma once
// Replace all: every match, in the buffer or inside the selection, is
// replaced by its expanded replacement as one step, and the status tells
// how many.

#include <cstdint>
#include <string>

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

void replace_all(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                 std::u32string const& replacement, uint32_t options);
