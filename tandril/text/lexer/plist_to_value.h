#pragma once
// A property-list value as the program's `value`, keys spelled out, and its
// JSON text.

#include <ostream>

#include "core/value.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"

value to_value(plist_value const& item, plist_key_table const& table);

struct plist_with_keys {
    plist_value const& item;
    plist_key_table const& table;
};
std::ostream& operator<<(std::ostream& out, plist_with_keys const& shown);
