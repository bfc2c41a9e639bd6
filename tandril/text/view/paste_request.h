#pragma once
// A paste waiting for the clipboard's answer, and asking for it. The request
// holds the control, so the control outlives it; the text lands in whatever
// view the control shows when the answer comes.

#include <cstdint>
#include <string>

#include "core/function.h"
#include "core/ref_counted.h"
#include "platform/clipboard.h"

class text_control_interface;

struct paste_request {
    // Receives the number of characters inserted.
    function<void(int64_t inserted) &&> done;
    text_control_interface* control = nullptr;
    SP<ref_counted> control_reference;
    // -1 pastes at the selections.
    int64_t position = -1;
    px_clipboard_kind kind = px_clipboard;
    // paste_and_indent.
    bool indent = false;
    bool accepts_newlines = true;
    // The edit that applies the text is named by it, so that it undoes,
    // repeats and records as the command that asked; empty for pastes
    // no command asked for.
    std::string command;
};

// Asks the platform for the clipboard's text and extra record, then runs
// paste_clipboard_text on the main thread. `done` is dropped uncalled when
// the clipboard refuses the read.
void request_paste(text_control_interface& control, int64_t position, px_clipboard_kind kind, bool indent,
                   bool accepts_newlines, std::string command, function<void(int64_t inserted) &&>&& done);
