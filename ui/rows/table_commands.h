#pragma once
// The keyboard commands of a table: "move" (by lines, pages or sideways),
// "move_to" (the first or last row) and "context_menu". Each holds a plain
// pointer to its table, which owns it.

#include <vector>

class command;
class table_control;

void add_table_commands(table_control* table, std::vector<command*>* out);
