#pragma once
// "goto_definition": where a symbol is defined in the documents open in
// the window, then in the project's other files as the window's index
// holds them (an open document's unsaved text is what counts for it). The
// symbol is the "symbol" argument, else the selected text or the word at
// the caret; "kind" (a symbol kind id) narrows the definitions to that
// kind. One definition is opened at once, several are offered in the
// quick panel, none is said on the status bar.
// "side_by_side", "clear_to_right" and "replace" open the file as the
// goto-anything modifiers do.
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"

class command;
class edit_window;
class sheet;

struct definition_location {
    SP<sheet> in;  // the open document that defines it; null for a project file
    std::string path;  // the project file, when not open
    std::string caption;
    int64_t row = 0;  // from 0
    int64_t column = 0;
};

// The definitions of `symbol` in the project files the window's index
// holds, the open documents left out.
std::vector<definition_location> find_project_definitions(edit_window& window, substring symbol,
                                                          std::optional<int64_t> kind);

// The definitions of `symbol` in the window's open documents: the active
// one first, then the others in tab order, each document once, in text
// order within it.
std::vector<definition_location> find_open_definitions(edit_window& window, substring symbol,
                                                       std::optional<int64_t> kind);

command* make_goto_definition_command(edit_window* window);
