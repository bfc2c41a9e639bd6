#pragma once
// When typing opens the auto-complete list: the character just typed, the
// text around the caret and the view's settings decide whether a request is
// due, after which delay, and with which flags. A typed tab, newline or space
// closes a list instead.

#include <cstdint>

class TextBufferView;

struct typing_trigger {
    // A list that exists (even one still querying) is closed.
    bool hide_list = false;
    // A delayed request is due.
    bool offer = false;
    // Opened after a separator only because "auto_complete_when_likely"
    // allows it: the plug-ins alone are asked.
    bool likely = false;
    // An "auto_complete_triggers" entry fired.
    bool triggered = false;
    int delay_ms = 0;
};

// `typed` has just been inserted before the last caret; `list_exists` says
// the list is querying, built or open, `list_active` built or open.
typing_trigger typing_trigger_for(TextBufferView& view, char32_t typed, bool list_exists, bool list_active);

// The flags the delayed request is made with.
uint32_t typing_request_flags(TextBufferView const& view, typing_trigger const& trigger);

// Whether an "auto_complete_triggers" entry holds `typed` (or names no
// characters) and its selector (if any) matches the scope before `caret`;
// an entry asking for "rhs_empty" counts only when `right_side_empty`.
bool auto_complete_trigger_fires(TextBufferView& view, char32_t typed, int64_t caret, bool right_side_empty);

// Whether "auto_complete_selector" matches the scope before `caret`.
bool auto_complete_selector_matches(TextBufferView& view, int64_t caret);

// A word separator of the buffer, or one of NUL, tab, newline and space.
bool ends_completion_word(TextBufferView const& view, char32_t c);
