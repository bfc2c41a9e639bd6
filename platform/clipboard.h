#pragma once
// Text on the desktop clipboard and the X11 primary selection, with an
// optional extra MIME type and an in-process extra record that a later read
// of the same text gets back. Main thread. The writes and the asynchronous
// reads go to the installed clipboard_backend when there is one.

#include <string>

#include "core/function.h"
#include "core/string_buffer.h"
#include "core/substring.h"
#include "platform/clipboard_backend.h"

class px_selection_callback;
struct px_window_t;

enum px_clipboard_kind : int {
    px_clipboard = 0,
    px_primary_selection = 1,
    px_find_buffer = 2,  // not on this platform: writes do nothing, reads fail
};

// Empty MIME type, key or data mean none. Every write of the clipboard or
// the primary selection forgets the extra record; a clipboard write with
// extra data keeps it.
void px_set_clipboard(px_clipboard_kind kind, substring text, substring mime_type, substring extra_key,
                      substring extra_data);

using px_clipboard_callback = void (*)(void* user_data, std::string const& text, std::string const& extra);

// False for the find buffer and when there is no display (no call back);
// otherwise the callback runs
// later, exactly once: empty text when there is none, the extra data when the
// key matches and the text is the one written with it.
bool px_get_clipboard_async(px_clipboard_callback callback, void* user_data, px_clipboard_kind kind,
                            substring extra_key);

// Blocking read of the desktop's clipboard (never a backend's); false when
// there is no text (or for the find buffer). The extra data is appended to
// `extra`.
bool px_get_clipboard(px_clipboard_kind kind, std::string* text, substring extra_key, std::string* extra);

// The asynchronous read with a callable; false when the read is refused.
bool request_clipboard_text(px_clipboard_kind kind, substring extra_key, clipboard_text_callback&& done);

// Makes `owner` the supplier of the primary selection, asked for its text
// only when another program wants it. Only from a window with the focus.
void px_set_primary_selection_owner(px_window_t* window, px_selection_callback* owner);
// The current owner, null when another program owns the selection.
px_selection_callback* px_primary_selection_owner();
