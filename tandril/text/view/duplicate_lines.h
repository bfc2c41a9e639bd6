#pragma once
// Duplicates each caret's line, or each region's text, after itself; the
// selection moves onto the copies.

class TextBufferView;

void duplicate_lines(TextBufferView& view);
