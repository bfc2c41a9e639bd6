#pragma once
// control_command: the base of the plain commands of a text control, which
// read or change its view, settings, buffer or popups without opening an
// edit of their own.

#include "tandril/text/control/interfaces/text_control_interface.h"
#include "ui/commands/command.h"

class control_command : public command {
public:
    explicit control_command(text_control_interface& control) : control(control) {}

protected:
    text_control_interface& control;
};
