#pragma once
// Growing every selection region to the words at its two ends.

class TextBufferView;

void expand_to_words(TextBufferView& view);
