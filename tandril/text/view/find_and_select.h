#pragma once
// Find next and find previous: select the match after the selection (before
// it when the options say reverse) and scroll to it. The find panel passes
// the reverse bit toggled for find previous.

#include <cstdint>
#include <string>

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

// False when nothing was found (the status tells why).
bool find_and_select(TextBufferView& view, SelectionSet const& within, std::u32string const& text, uint32_t options);

// A search from a given point that records the match for the jump history
// before selecting it (the word search of the goto-anything overlay).
bool find_and_select_from(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                          int64_t start, bool allow_at_start, uint32_t options);
