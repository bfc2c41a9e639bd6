#pragma once
// Moving to the misspelt words the buffer's spelling check has marked.

class TextBufferView;

bool has_misspellings(TextBufferView const& view);
// Each selects the next or previous misspelt word, wrapping around, as
// one edit of the buffer.
void next_misspelling(TextBufferView& view);
void prev_misspelling(TextBufferView& view);
