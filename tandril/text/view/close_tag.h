#pragma once
// Closes the nearest unclosed opening tag before each caret, completing a
// "<" or "</" typed just before it.

class TextBufferView;

// Where no tag is open before a caret, `insert_slash` inserts a lone "/".
void close_tag(TextBufferView& view, bool insert_slash);
