#pragma once
// Reads the top-level value of a ".corvane-keymap" file into a table.

#include "core/value.h"
#include "ui/bindings/key_binding_table.h"

// Adds every valid binding of an array value to the table. A binding with a
// problem is logged ("Unknown key ", "Unable to parse binding ", "context
// must be an array") and skipped; the others still count.
void parse_key_bindings(value const& bindings, key_binding_table* table);

// One key string of "keys": a single character, "<character>", or modifier
// prefixes and a key name. False for an unknown key name, which is logged.
bool parse_key_string(substring text, key_spec* out);
