#pragma once
// A command that flips one find option; the base's caption, enabling and
// checked answers stand.

#include "ui/commands/command.h"
#include "ui/observe/stream_source.h"

class toggle_command : public command {
public:
    // `name` must outlive the command (normally a literal).
    toggle_command(char const* name, observable<bool>* option) : command_name(name), option(option) {}

    char const* name() const override { return command_name; }
    using command::run;
    void run(value const&) override { option->set(!option->current(), false); }

private:
    char const* command_name;
    observable<bool>* option;
};
