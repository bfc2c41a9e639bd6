#pragma once
// The "detect_indentation" command's guess from the start of a buffer's
// text, with the buffer's own settings as the defaults.

class TextBuffer;

// False, writing neither output, when nothing in the first 16384
// characters is indented.
bool detect_buffer_indentation(TextBuffer const& buffer, bool* use_tabs, unsigned int* width);
