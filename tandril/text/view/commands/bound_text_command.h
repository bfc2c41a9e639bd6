#pragma once
// bound_text_command: a text command made of a fixed name and an operation
// on the view, which takes no arguments.

#include "core/function.h"
#include "tandril/text/view/commands/text_command.h"

class bound_text_command : public text_command {
public:
    // `name` must outlive the command (normally a literal).
    bound_text_command(text_control_interface& control, char const* name,
                       function<void(SP<TextBufferView> const&)> operation)
        : text_command(control), command_name(name), operation(std::move(operation)) {}

    char const* name() const override { return command_name; }
    void run_text(SP<TextBufferView> const& view, value const&) override { operation(view); }

private:
    char const* command_name;
    function<void(SP<TextBufferView> const&)> operation;
};
