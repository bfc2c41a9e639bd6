#pragma once
// Growing every selection region to the smaller of its syntax scope and its
// enclosing brackets (of the buffer's bracket-matching kinds).

class TextBufferView;

void expand_to_scope_or_brackets(TextBufferView& view);
