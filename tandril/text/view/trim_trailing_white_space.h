#pragma once
// The trim_trailing_white_space command's body: the buffer's trim, keeping
// the white space before each caret unless trim_on_caret.

class TextBufferView;

void trim_trailing_white_space(TextBufferView& view, bool trim_on_caret, bool only_modified);
