#pragma once
// Replace: when the selection is a match, it is replaced and the next
// match is selected; otherwise the next match is only selected, so the
// first replace shows what the second will change.

#include <cstdint>
#include <string>

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

void replace_next(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                  std::u32string const& replacement, uint32_t options);
