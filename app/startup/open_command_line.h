#pragma once
// What a command line asks of the running editor, this start's own or one a
// later start handed over: its files opened (with encoded positions) in the
// most recent window, or in a new one when it asks for one or none is there;
// its commands run in that window.

#include "app/command_line_args.h"

class application_window_list;

// False when no window could be made to open the files in.
bool open_command_line(application_window_list& windows, command_line_args const& args);
