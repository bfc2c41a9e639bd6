#pragma once
// Moves the blocks of selected lines one line up or down, swapping each with
// its neighbouring line; the selection and the view's named regions inside
// a block travel with it.

class TextBufferView;

void swap_lines_up(TextBufferView& view);
void swap_lines_down(TextBufferView& view);
