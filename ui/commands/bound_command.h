#pragma once
// The simplest command: a fixed name and a function to run, which takes
// neither the arguments nor the context, and optionally a function that
// says whether it is enabled (always, without one).

#include "core/function.h"
#include "ui/commands/command.h"

class bound_command : public command {
public:
    // `name` must outlive the command (normally a literal).
    bound_command(char const* name, function<void()> action) : command_name(name), action(std::move(action)) {}
    bound_command(char const* name, function<void()> action, function<bool()> enabled)
        : command_name(name), action(std::move(action)), enabled(std::move(enabled)) {}

    char const* name() const override { return command_name; }
    using command::is_enabled;
    using command::run;
    void run(value const&) override { action(); }
    bool is_enabled(value const&) override { return !enabled || enabled(); }

private:
    char const* command_name;
    function<void()> action;
    function<bool()> enabled;
};
