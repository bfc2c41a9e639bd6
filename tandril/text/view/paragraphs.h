#pragma once
// Paragraphs of a view's text: runs of lines between blank lines, comment
// lines kept apart from the code below or above them, and the stricter
// paragraphs that wrapping uses, which also end at separator lines and
// list items.

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;
class paragraph_text;

// Full lines, the last newline included. A comment line's paragraph stops
// at code; a code line's takes the comments next to it in.
SelectionRegion paragraph_around(TextBufferView const& view, SelectionRegion region);
SelectionSet expand_to_paragraphs(TextBufferView const& view);

// Comment and text lines never share one; a list item starts one.
SelectionRegion wrap_paragraph_around(TextBufferView const& view, SelectionRegion region);
SelectionSet expand_to_wrap_paragraphs(TextBufferView const& view);
// Every wrap paragraph a selection region touches, separator lines left out.
SelectionSet paragraphs_to_wrap(TextBufferView const& view);
// Over a copy of the text that the caller goes on using.
SelectionSet paragraphs_to_wrap(TextBufferView const& view, paragraph_text const& text);
