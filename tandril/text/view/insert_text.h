#pragma once
// Typing and pasting at every caret of a view. The text goes in piece by
// piece, each piece ending just after a newline, so that every line break
// typed or pasted is followed by the new line's automatic indentation when
// "auto_indent" is on. Both run inside the edit of the calling command.

#include "core/u32substring.h"

class TextBufferView;

// Every region is replaced by the text; the carets end after it.
void insert_text(TextBufferView& view, u32substring text);

// As insert_text, but a caret replaces the characters after it on its line
// (never the line break) and then moves on by the piece's length.
void overwrite_text(TextBufferView& view, u32substring text);
