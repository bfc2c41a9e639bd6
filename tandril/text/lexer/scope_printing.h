#pragma once
// Debugging forms of scope names and atom arrays. The atom printer has no
// table, so it shows ids, not texts.

#include <cstdint>
#include <iosfwd>

#include "tandril/text/lexer/scope_atoms.h"
#include "tandril/text/lexer/scope_name.h"

// A 32-bit atom id of a string_table; the default is the null atom.
struct atom32 {
    uint32_t id = 0xFFFFFFFF;
    friend bool operator==(atom32, atom32) = default;
    friend bool operator<(atom32 a, atom32 b) { return a.id < b.id; }
};

// "atom(" id ")", or "atom(NULL)" for the null atom.
std::ostream& operator<<(std::ostream& out, atom32 atom);
void print_atom16(std::ostream& out, atom16 atom);

// The name's text; "(null)" for no name.
std::ostream& operator<<(std::ostream& out, ScopeName const* name);

// Atoms of a scope joined by "." ("?" for an unknown atom), "•" between
// scopes and " > " for a child separator.
void print_atoms(std::ostream& out, atom16 const* first, atom16 const* last);
