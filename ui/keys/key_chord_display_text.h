#pragma once
// The text of a key chord in menus and tool tips: "Ctrl+Shift+P, Keypad
// Enter".

#include "core/string_buffer.h"
#include "core/substring.h"
#include "ui/keys/key_chord.h"

// Writes the keys joined by ", " into `out` (cleared first) and returns the
// text; empty when some key has no name to show.
substring key_chord_display_text(key_chord const* keys, unsigned long count, string_buffer* out);
