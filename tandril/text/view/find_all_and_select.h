#pragma once
// Find all: every match becomes a region of the selection, and the status
// tells how many were found.

#include <cstdint>
#include <string>

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

// False when nothing was found or the pattern is invalid (the status tells).
bool find_all_and_select(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                         uint32_t options);
