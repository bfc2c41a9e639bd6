#pragma once
// The macro commands beyond the two recording ones: toggling the recording,
// playing the store, saving it, and playing a macro file or an inline list. The players
// are text commands, so a whole macro runs inside one edit and undoes as one
// group named after the command that played it.

#include "tandril/text/view/commands/control_command.h"
#include "tandril/text/view/commands/text_command.h"
#include "ui/commands/command.h"

class toggle_record_macro_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "toggle_record_macro"; }
    using command::caption;
    using command::run;
    std::string caption(value const& args) override;
    void run(value const& args) override;
};

// Plays the macro store; disabled while the buffer records or the store is
// empty.
class run_macro_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "run_macro"; }
    using command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "file": a "res://" or "file://" URL, or a "Packages/" resource path.
class run_macro_file_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "run_macro_file"; }
    using command::caption;
    std::string caption(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "commands": an array of macro steps.
class run_inline_macro_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "run_inline_macro"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Asks where to save the macro store, in a save dialog starting in the
// user's package folder, and saves it there; nothing when the store is
// empty or the control is in no window.
class save_macro_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "save_macro"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Plays the store on the control, with a status line counting its steps;
// nothing while the control's buffer records.
void run_recorded_macro(text_control_interface& control);
