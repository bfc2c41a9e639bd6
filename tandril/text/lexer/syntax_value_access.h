#pragma once
// Typed reads of the YAML values of a syntax file, interning texts into the
// compile's string table. Each reports whether the key was present with the
// right type and leaves the output alone otherwise; a key of the wrong type
// is ignored by the callers rather than refused.

#include <vector>

#include "core/string_table.h"
#include "core/value.h"
#include "tandril/text/lexer/syntax_definition.h"

source_location location_of(value const& v);
// An empty text is stored as absent.
uint16_t text_id(string_table* table, substring text);
// `string_value` must be a string.
LocatedString located_string(value const& string_value, string_table* table);

bool get_located_string_member(value const& map, substring key, string_table* table, LocatedString* out);
bool get_string_id_member(value const& map, substring key, string_table* table, uint16_t* out);
// Clears the output and appends one entry per element; at the first element
// that is not a string it stops with false, an absent entry left at the end.
bool read_located_string_list(value const& list, string_table* table, std::vector<LocatedString>* out);
bool get_located_string_list_member(value const& map, substring key, string_table* table,
                                    std::vector<LocatedString>* out);
// "extends": one string, or else a list read as above. A missing key gives
// an empty list.
bool read_extends(value const& map, string_table* table, std::vector<LocatedString>* out);
// "version": a number, its fraction truncated; 1 when absent or not a
// number. The whole number counts, so 257 is not 1.
long read_version(value const& map);
