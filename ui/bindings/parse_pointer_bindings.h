#pragma once
// Reads the top-level value of a ".corvane-mousemap" file into a table.

#include "core/value.h"
#include "ui/bindings/pointer_binding_table.h"

// Replaces the table's bindings by those of an array value (any other value
// leaves the table alone). A binding with an unknown button or modifier, or
// a bad condition, is logged ("Unable to parse binding ") and dropped.
void parse_pointer_bindings(pointer_binding_table* table, value const& bindings);
