#pragma once
// Putting the clipboard's answer into the view the control shows: whole
// lines above the carets' lines, one line per selection when the counts
// agree, paste_and_indent's re-indent, and for a first paste into an empty
// buffer its syntax and indentation. Main thread.

#include <string>

struct paste_request;

// `text` is UTF-8, `extra` the bytes under "corvane-text-extra". Reports
// the characters inserted to the request's callback.
void paste_clipboard_text(paste_request& request, std::string const& text, std::string const& extra);
