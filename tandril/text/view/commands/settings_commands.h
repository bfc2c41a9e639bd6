#pragma once
// The commands that write the view's own settings layer, whose parent is the
// buffer's: a value set here applies to this view only. Input fields keep
// their settings.

#include "tandril/text/view/commands/control_command.h"

// set_setting: stores "value" under "setting"; checked while the effective
// value (own or inherited) equals it.
class set_option_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "set_setting"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;
    bool is_checked(value const& args) override;
};

// toggle_setting: stores the negation of the setting's current boolean.
class toggle_option_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "toggle_setting"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;
    bool is_checked(value const& args) override;
};
