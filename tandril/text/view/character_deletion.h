#pragma once
// Deleting one character before or after every caret (the selection when
// any region is not empty). With `to_tab_stop`, and tabs translated to
// spaces on tab stops, carets that all stand in their lines' indentation
// delete spaces back (or on) to the next tab stop instead.

class TextBufferView;

void left_delete(TextBufferView& view, bool to_tab_stop);
void right_delete(TextBufferView& view, bool to_tab_stop);
