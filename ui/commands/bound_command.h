#pragma once
// The simplest command: a fixed name and a function to run, which takes
// neither the arguments nor the context.

#include "core/function.h"
#include "ui/commands/command.h"

class bound_command : public command {
public:
    // `name` must outlive the command (normally a literal).
    bound_command(char const* name, function<void()> action) : command_name(name), action(std::move(action)) {}

    char const* name() const override { return command_name; }
    using command::run;
    void run(value const&) override { action(); }

private:
    char const* command_name;
    function<void()> action;
};
