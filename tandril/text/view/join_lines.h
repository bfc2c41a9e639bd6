#pragma once
// Joins every selected line with the next one, the white space between
// them replaced by one space (none next to a bracket).

class TextBufferView;

void join_lines(TextBufferView& view);
