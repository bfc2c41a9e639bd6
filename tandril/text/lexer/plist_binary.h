#pragma once
// The binary form of a property-list value, kept in the plist cache. Each
// value is an i32 kind and its payload (little-endian):
//
//   array       i32 count, then the values
//   dictionary  i32 count, then per entry the key text (u32 length, bytes)
//               and the value
//   string      u32 length, then the bytes
//   integer     i32
//   boolean     one byte
//
// Keys are stored as text, so a reading table need not share ids with the
// writing one.

#include "core/binary_stream.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"

void write_plist_value(binary_output_stream& out, plist_value const& item, plist_key_table const& table);

// Interns keys in `table` and copies strings into its arena. False, with
// the stream failed, for anything a writer could not have made: a short
// stream, an unknown kind, a count beyond the bytes left, a key twice in a
// dictionary or nesting deeper than max_plist_depth. `item` is then
// unusable; counts never allocate beyond the input's size.
bool read_plist_value(binary_input_stream& in, plist_value* item, plist_key_table* table);
