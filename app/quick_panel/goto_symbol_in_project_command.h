#pragma once
// "goto_symbol_in_project": the window's quick panel with every symbol
// defined in the project (the window's symbol index) and in the documents
// open in the window, unsaved edits included, one row per name and kind.
// Choosing a row sends "goto_definition" with the name and kind along the
// window's focus chain. The panel starts with the text it was last chosen
// with. While the index collates, it says "Indexing…" and fills once the
// collation is done.
//
// Main thread only.

#include <vector>

#include "core/value.h"
#include "index/symbols/symbol_index.h"

class app_window;
class command;
class edit_window;
class index_addon;
class TextServices;
struct input_event;

command* make_goto_symbol_in_project_command(index_addon* addon, app_window& window, TextServices* text);

// The definitions of the documents open in the window, a row per name and
// kind, sorted as the panel merges them. Names and syntax names are copies
// in `arena`.
std::vector<project_symbol_row> open_file_rows(edit_window& window, memory_arena* arena);

// The arguments of "goto_definition" for a chosen row's name and kind and
// the event that chose it (null for none).
value goto_definition_arguments(substring name, uint8_t kind, input_event const* event);
