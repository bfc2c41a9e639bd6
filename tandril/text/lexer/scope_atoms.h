#pragma once
// Scope paths as arrays of 16-bit atom ids. "source.demo string.quoted"
// becomes source, demo, scope_separator_atom, string, quoted: the atoms of
// each scope in order, one separator between scopes. Selectors and the
// scopes they are matched against must take their ids from one string_table.
//
// Arrays are built into caller buffers (scope_atom_capacity entries on the
// stack); a path that does not fit gives the empty range, which every user
// treats as an empty scope.

#include <cstdint>

#include "core/string_table.h"
#include "core/substring.h"

using atom16 = uint16_t;

// An atom the table does not hold (also the null atom).
inline constexpr atom16 unknown_atom = 0xFFFF;
// The blank between two scopes.
inline constexpr atom16 scope_separator_atom = 0xFFFE;
// A selector's ">": the scope after it is the direct child of the one before.
inline constexpr atom16 child_separator_atom = 0xFFFD;

inline constexpr unsigned scope_atom_capacity = 1024;

// What separates scopes in scope texts and selectors.
inline bool is_scope_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct atom_range {
    atom16 const* first = nullptr;
    atom16 const* last = nullptr;

    bool empty() const { return first == last; }
    unsigned long size() const { return static_cast<unsigned long>(last - first); }
};

// A scope path by lookup only: atoms the table lacks give unknown_atom.
// Blanks (space, tab, line feed, carriage return) separate scopes, runs of
// them count once; "." separates atoms, empty atoms are skipped; a NUL ends
// the text.
atom_range parse_scope_atoms(substring text, atom16* out, unsigned capacity, string_table const& atoms);

// The scope path of a selector, adding new atom texts to the table; ">"
// gives a child_separator_atom in place of the blanks around it.
atom_range intern_selector_atoms(substring text, atom16* out, unsigned capacity, string_table* atoms);

// The atoms of one dot-separated scope name, at most `room` of them, added
// to the table when new; gives the number written.
unsigned parse_scope_name(substring name, atom16* out, unsigned room, string_table* atoms);

// The number of scopes of an array: its separators plus one, 0 when empty.
unsigned long count_scopes(atom_range atoms);

// Whether one selector scope (atoms without separators) matches some scope
// of the path: its atoms begin that scope's atoms. An empty selector scope
// always matches.
bool match_scope_atoms(atom_range selector, atom_range scope_path);

// Whether the selector scope's atoms are a prefix of the scope's.
inline bool scope_atoms_begin_with(atom_range scope, atom_range selector) {
    if (selector.size() > scope.size()) return false;
    for (unsigned long i = 0; i < selector.size(); ++i)
        if (scope.first[i] != selector.first[i]) return false;
    return true;
}
