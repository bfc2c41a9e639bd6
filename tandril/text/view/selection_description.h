#pragma once
// The status bar's description of a view's selection: the caret's line and
// column, the size of a selection, the number of selections with their sum
// when all hold numbers, the find matches and the current snippet field.

#include <string>

class TextBufferView;

// UTF-8; empty when there is nothing to say.
std::string selection_description(TextBufferView const& view);
