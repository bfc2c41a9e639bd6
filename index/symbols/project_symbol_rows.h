#pragma once
// The rows of goto symbol in project: the open files' definitions, merged
// row by row as they are found, sorted, and merged into the index's rows
// so that each name and kind shows once with every syntax it is defined
// in.

#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "index/symbols/symbol_index.h"

// Appends one definition of an open file, merging it into the last row when
// that has the same name and kind. The texts are copied into the arena.
void add_open_file_definition(std::vector<project_symbol_row>* rows, substring name, substring syntax,
                              uint8_t kind, uint8_t letter, memory_arena* arena);

// Name (shorter first, then bytes), letter, kind, type, syntax count, then
// the syntax names.
void sort_open_file_rows(std::vector<project_symbol_row>* rows);

// Both lists sorted; the open files' rows join the index's rows of the
// same name and kind.
std::vector<project_symbol_row> merge_symbol_rows(std::vector<project_symbol_row> index_rows,
                                                  std::vector<project_symbol_row> const& open_rows);

// The syntax names in byte order, joined with ", "; empty names are left out.
std::string symbol_row_detail(project_symbol_row const& row);
