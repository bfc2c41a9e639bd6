#pragma once
// The find commands of a window: each runs on the active text sheet inside
// one edit of its buffer named by the command string, so a command is one
// undo step, reading its own arguments ("select_text", "close_panel").

#include <vector>

class command;
class find_addon;

// The twelve find commands, then the twelve toggles; the caller owns them.
void add_find_commands(find_addon& addon, std::vector<command*>* out);
