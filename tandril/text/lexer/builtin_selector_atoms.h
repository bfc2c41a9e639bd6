#pragma once
// builtin_selector_atoms: the one atom table of the editor's built-in
// selectors (those written in the code rather than read from files), so
// that they and the scopes matched against them share atoms. Made before
// main runs and gone at exit. Not synchronised: built-in selectors are
// compiled while the editor starts, before other threads match scopes.

#include "core/string_table.h"

string_table& builtin_selector_atoms();
