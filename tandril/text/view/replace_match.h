#pragma once
// Replaces one match by its expanded replacement, tabs kept as they are.
// With `preserve_case` the replacement takes the case of the match letter
// by letter; characters beyond the match's length follow it too when the
// match was all capitals or had none, and stay as given when it was mixed.

#include <string>

#include "tandril/text/token/selection/selection_region.h"

class TextBuffer;

// The replacement as preserve case makes it for that matched text.
std::u32string case_preserving_replacement(std::u32string const& matched, std::u32string const& replacement);

void replace_match(TextBuffer& buffer, SelectionRegion region, std::u32string const& replacement, bool preserve_case);
