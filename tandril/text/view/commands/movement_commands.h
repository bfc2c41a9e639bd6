#pragma once
// The commands that move carets or extend regions, and scroll: "move",
// "move_to" and "scroll_lines".

#include "tandril/text/view/commands/text_command.h"

// "by" and "forward" (both required), "extend" (false), and what the unit
// takes: the point-class bools and separators of "stops", and
// "ignore_auto_complete" of "lines", which otherwise works the control's
// auto-complete list while it is shown.
class move_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "move"; }
    using text_command::is_enabled;
    // In an input field, moves that would change nothing are disabled, so the
    // key goes on to the next control.
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Needs an object: "to" (required), "extend" (false), "force_outer" (false,
// for "brackets").
class move_to_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "move_to"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Needs an object: "amount" lines (0), towards the start when positive; a
// lone caret stays on screen.
class scroll_lines_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "scroll_lines"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
