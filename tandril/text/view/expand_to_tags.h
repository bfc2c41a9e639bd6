#pragma once
// Growing every selection region to the markup tag around it.

class TextBufferView;

// Leaves the selection alone when no region grows.
void expand_to_tags(TextBufferView& view);
