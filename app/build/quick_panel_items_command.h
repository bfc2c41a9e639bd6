#pragma once
// The window command "quick_panel" with "items": a list of {"caption",
// "command", "args"} shown in the active pane's quick panel; the chosen
// entry's command runs with its arguments in the window, from the main
// queue after the panel closed. Entries without a string caption and
// command are left out.

class command;
class edit_window;

command* make_quick_panel_items_command(edit_window* window);
