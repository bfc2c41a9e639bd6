#pragma once
// Erasing every region of a view's selection, together with the phantoms
// anchored strictly inside them.

class TextBufferView;

void erase_selection(TextBufferView& view);

// erase_selection as an edit of its own (joining the group of the running
// command), then shows the selection.
void erase_selection_in_edit(TextBufferView& view);
