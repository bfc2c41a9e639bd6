#pragma once
// Moving the carets a page at a time, and scrolling a view by lines or
// pages while keeping a lone caret on screen.

class TextBufferView;

// Moves every caret by one viewport less a line (at least one line) and
// scrolls as far. True when the selection changed.
bool move_by_pages(TextBufferView& view, bool forward, bool extend);

// Positive amounts scroll towards the start of the text: `vertical` lines
// (pages of whole lines with by_pages) and `horizontal` character widths.
// With keep_caret a single caret follows into the visible lines.
void scroll_by_lines(TextBufferView& view, bool by_pages, bool keep_caret, double vertical, double horizontal);
