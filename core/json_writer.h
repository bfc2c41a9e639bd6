#pragma once
// JSON text of a value: a compact one-line form for command arguments, logs
// and plug-in traffic, and a pretty tab-indented form for files we create.
// Both append to the buffer without clearing it.

#include "core/substring.h"

class string_buffer;
class value;

// Arrays as [a, b], objects as {"k": v, ...} in key order. Doubles carry up
// to 12 significant digits and always a '.' or an exponent; infinities are
// written as 1e999 and -1e999 so that they read back as infinities, and NaN,
// which JSON cannot hold, as null.
void write_value(value const& v, string_buffer* out);

// The pretty form at depth 0 with LF line breaks, then one LF.
void write_pretty_value(value const& v, string_buffer* out);

// The pretty form of one value whose first line continues the current one:
// every element or member on a line of its own, indented with one tab per
// level below `depth`, lines broken with `line_break`. An array or object
// member of an object opens on the line after its key.
void write_pretty_value_helper(value const& v, string_buffer* out, int depth, substring line_break);

// A string literal: quoted, with \b \t \n \f \r \" \\ and \u00XX for the other
// bytes below 0x20; all other bytes are copied.
void write_json_string(substring s, string_buffer* out);
