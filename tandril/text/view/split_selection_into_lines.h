#pragma once
// Splits every region of a view's selection into its lines, or into its
// words when every region lies within one line.

class TextBufferView;

void split_selection_into_lines(TextBufferView& view);
