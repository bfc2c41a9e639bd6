#pragma once
// Undo and redo steps that then scroll the view to its selection; nothing
// happens, and nothing scrolls, when the step is not possible.

class TextBufferView;

void undo_and_show(TextBufferView& view);
void redo_and_show(TextBufferView& view);
void soft_undo_and_show(TextBufferView& view);
void soft_redo_and_show(TextBufferView& view);
