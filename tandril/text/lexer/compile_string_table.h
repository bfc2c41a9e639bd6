#pragma once
// The string table of one compile: every text of a syntax definition and
// of its compile is a 16-bit id of it. Ids 0 and 1 are always "main" and
// "$top_level_main".

#include "core/string_table.h"

constexpr uint16_t main_context_id = 0;
constexpr uint16_t top_level_main_id = 1;

// Empties the table and interns the two fixed names first.
void make_compile_string_table(string_table* table);
