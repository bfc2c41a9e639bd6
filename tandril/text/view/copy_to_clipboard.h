#pragma once
// Copying (and cutting) a view's selection to a clipboard, with the extra
// record beside the text. Empty selections copy the whole lines of their
// carets. Also fills the primary selection.

#include <cstdint>
#include <string>

#include "platform/clipboard.h"

class TextBufferView;

// The number of characters put on the clipboard; a cut erases what was
// copied (whole lines with their newlines) even when that was nothing.
// Kind 0 reports the copy in the status bar.
int64_t copy_to_clipboard(TextBufferView& view, px_clipboard_kind kind, bool cut);

// "1 character", "2 characters".
std::string character_count_text(int64_t count);
