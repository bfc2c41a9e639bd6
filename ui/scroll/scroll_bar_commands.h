#pragma once
// The commands that pointer bindings run on a scroll bar: "scroll_drag",
// "scroll_step" and "scroll_adjust". Each reads the pointer from the
// "event" argument and does nothing without one or outside a window.

#include <vector>

#include "ui/commands/command.h"

class scroll_bar_control;

class scroll_bar_command : public command {
public:
    // The pointer in window coordinates (device pixels).
    using action = void (*)(scroll_bar_control* bar, value const& args, double x, double y);

    scroll_bar_command(scroll_bar_control* bar, char const* name, action run_at)
        : bar(bar), command_name(name), run_at(run_at) {}
    char const* name() const override { return command_name; }
    using command::run;
    void run(value const& args) override;

private:
    scroll_bar_control* bar;  // the owner
    char const* command_name;
    action run_at;
};

// The three, for the bar's command table.
void add_scroll_bar_commands(scroll_bar_control* bar, std::vector<command*>* out);
