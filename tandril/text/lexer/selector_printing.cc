/*
 * Prints a selector tree by recursion, an operator as its bracketed operands with the sign
 * between; a prefix minus has a kind_any left side, so "- a" with a as atom 5 prints as () !
 * (atom(5)).
 */
#include "tandril/text/lexer/selector_printing.h"

#include <ostream>

#include "tandril/text/lexer/scope_printing.h"

// Recursion is bounded: a parsed tree is at most max_selector_depth deep.
std::ostream& operator<<(std::ostream& out, ScopeSelector const& selector) {
    char const* between = nullptr;
    switch (selector.kind) {
    case kind_path: print_atoms(out, selector.atoms.first, selector.atoms.last); return out;
    case kind_any: return out;
    case kind_none: return out << "\u00f8";
    case kind_and: between = ") & ("; break;
    case kind_or: between = ") | ("; break;
    case kind_minus: between = ") ! ("; break;
    }
    return out << "(" << *selector.left << between << *selector.right << ")";
}
