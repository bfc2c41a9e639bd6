#pragma once
// Rewrites the text of an existing settings file so that it holds a new
// value, keeping the user's comments, blank lines, key order, indentation and
// line endings.

#include "core/line_ending.h"
#include "core/substring.h"

class string_buffer;
class value;

// Appends `text` rewritten to hold `v`. Old members and elements the new
// value replaces keep their place and the comments around them; members
// the new value lacks stay as block comments, new ones are added at the end
// of their object in the file's indentation, and stray text after the
// top-level value becomes line comments. Line breaks written follow the
// text's own ending; `fallback` is used when the text holds no line break.
// The output always ends with a line break.
void write_update_value_in_place(value const& v, substring text, string_buffer* out, line_ending fallback);
