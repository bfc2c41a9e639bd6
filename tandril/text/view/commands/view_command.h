#pragma once
// view_command: the base of the plain commands that read or change the
// control's current view, its settings or its buffer without opening an
// edit of their own.

#include "tandril/text/control/text_control_interface.h"
#include "ui/commands/command.h"

class view_command : public command {
public:
    explicit view_command(text_control_interface& control) : control(control) {}

protected:
    text_control_interface& control;
};
