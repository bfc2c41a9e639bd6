#pragma once
// The history side of a one-line entry that walks its earlier lines: the
// "move" command by lines asks it for the older or newer entry.

class tandril_text_control;

class history_command_listener {
public:
    virtual ~history_command_listener() = default;
    virtual void history_older() = 0;
    virtual void history_newer() = 0;
    virtual tandril_text_control* history_entry() = 0;
};
