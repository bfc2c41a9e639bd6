#pragma once
// The built-in commands every editor window answers, in their fixed order,
// with the application's "chain" after "focus_side_bar" when given. Each
// family lives in its own file and makes its commands by name.

#include <vector>

#include "core/substring.h"

class command;
class edit_window;

// Owned by the caller.
std::vector<command*> make_window_commands(edit_window* window, command* chain);

// Each null for a name outside its family.
command* make_bound_window_command(substring name, edit_window* window);
command* make_file_opening_command(substring name, edit_window* window);
command* make_tab_command(substring name, edit_window* window);
command* make_interface_command(substring name, edit_window* window);
command* make_folder_command(substring name, edit_window* window);
command* make_git_client_command(substring name, edit_window* window);
