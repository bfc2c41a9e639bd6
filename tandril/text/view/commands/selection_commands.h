#pragma once
// The commands that change the selection as a whole: "select_all",
// "invert_selection" and "select_lines".

#include "tandril/text/view/commands/text_command.h"

class select_all_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "select_all"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

class invert_selection_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "invert_selection"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Needs an object; "forward" (true) adds a caret below rather than above
// every region. Every run is an undo step of its own.
class select_lines_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "select_lines"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
    bool allows_merge() const override { return false; }
};
