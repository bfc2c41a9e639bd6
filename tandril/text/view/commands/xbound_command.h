#pragma once
// xbound_command: a plain command that calls an operation on the control's
// current view and redraws the control. It opens no edit, so it makes no undo
// group and is never recorded in a macro.

#include "core/function.h"
#include "core/ref_counted.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "ui/commands/command.h"

class xbound_command : public command {
public:
    // `name` must outlive the command (normally a literal).
    xbound_command(text_control_interface& control, char const* name,
                   function<void(SP<TextBufferView> const&)> operation)
        : control(control), command_name(name), operation(std::move(operation)) {}

    char const* name() const override { return command_name; }
    using command::run;
    void run(value const& args) override;

private:
    text_control_interface& control;
    char const* command_name;
    function<void(SP<TextBufferView> const&)> operation;
};
