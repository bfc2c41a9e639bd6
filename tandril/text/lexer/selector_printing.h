#pragma once
// The debugging form of a parsed selector: paths as print_atoms shows them,
// operators with their operands in brackets.

#include <iosfwd>

#include "tandril/text/lexer/scope_selector.h"

// "(" left ") & (" right ")" for and, ") | (" for or, ") ! (" for minus;
// nothing for any and "ø" for none.
std::ostream& operator<<(std::ostream& out, ScopeSelector const& selector);
