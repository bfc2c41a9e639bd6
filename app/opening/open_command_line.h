#pragma once
// Which window receives what a command line asks to be opened, this start's
// own or one a later start handed over, and opening it there: files (a
// missing path may end in ":row" or ":row:column"), folders, the last
// project or workspace, and the commands run once the last file is loaded.

#include <vector>

#include "app/command_line_args.h"
#include "core/ref_counted.h"

class application_window_list;
class edit_window;
class sheet;

// The sheets a waiting start waits for (with "--wait" and no standard
// input); empty also when nothing could be opened. `target`, when given,
// receives the window that took the request, null when none did.
std::vector<SP<sheet>> open_command_line(application_window_list& windows, command_line_args const& args,
                                         bool at_start_up, edit_window** target = nullptr);
