#pragma once
// Reads the XML form of a property list: dict, array, string, integer, true
// and false. Other elements (real, date, data) are refused, and so is a
// character reference to NUL in a key or a string. The first failure ends
// the read; nothing partial is returned. Every failure has no location and
// no file.

#include "core/substring.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"

namespace rapidxml {
template <class Ch>
class xml_document;
}

// Elements nested deeper than this are refused before the XML parser (which
// recurses) sees them, and so is a value tree deeper than this.
constexpr int max_plist_depth = 512;

// `text` is NUL-terminated and parsed in place; `path` only names the file
// in messages. Keys are interned in `table` and string bytes copied into
// its arena.
plist_result parse_plist_xml(substring path, char* text, plist_key_table* table);

// Fills `document` from `text`; a failure names the parser's complaint, the
// file and, when known, the line.
result<bool, parse_error> parse_plist_xml_document(char* text, substring path,
                                                    rapidxml::xml_document<char>* document);
