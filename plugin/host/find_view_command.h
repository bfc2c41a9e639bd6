#pragma once
// The command a plug-in names on a view: the text control's own, else the
// one of the control two levels up (the sheet's frame), where the window's
// commands are reached.

#include "core/substring.h"

class command;
class tandril_text_control;

command* find_view_command(tandril_text_control& text_control, substring name);
