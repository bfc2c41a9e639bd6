#pragma once
// Keeps only the first region of a view's selection, as an edit named
// "single_selection", and shows it.

class TextBufferView;

void single_selection(TextBufferView& view);
