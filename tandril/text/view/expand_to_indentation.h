#pragma once
// Growing every selection region to the block of lines indented at least as
// deep as its anchor's line.

class TextBufferView;

// A region whose anchor line has no indentation stays.
void expand_to_indentation(TextBufferView& view);
