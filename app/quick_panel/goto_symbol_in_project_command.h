#pragma once
// "goto_symbol_in_project": the window's quick panel with every symbol
// defined in the project (the window's symbol index) and in the documents
// open in the window, unsaved edits included, one row per name and kind.
// Choosing a row sends "goto_definition" with the name and kind along the
// window's focus chain. While the index collates, the panel says
// "Indexing…" and fills once the collation is done.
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

// The rows the panel lists: the index's (none without `index`) merged with
// the open documents' definitions. Names and syntax names are copies in
// `arena`.
std::vector<project_symbol_row> project_symbol_rows(edit_window& window, symbol_index* index,
                                                    syntax_name_table const& syntax_names, memory_arena* arena);

// The arguments of "goto_definition" for a chosen row and the event that
// chose it (null for none).
value goto_definition_arguments(project_symbol_row const& row, input_event const* event);
