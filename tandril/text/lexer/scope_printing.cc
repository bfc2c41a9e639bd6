/*
 * Writes names and atoms to a stream; the atom array printer keeps one flag, whether an atom was
 * just written, to place the dots.
 */
#include "tandril/text/lexer/scope_printing.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, atom32 atom) {
    if (atom.id == 0xFFFFFFFF) return out << "atom(NULL)";
    return out << "atom(" << atom.id << ")";
}

void print_atom16(std::ostream& out, atom16 atom) {
    if (atom == unknown_atom) out << "atom(NULL)";
    else out << "atom(" << atom << ")";
}

std::ostream& operator<<(std::ostream& out, ScopeName const* name) {
    if (!name) return out << "(null)";
    // The bytes have no terminator, so the length bounds the write.
    return out.write(name->bytes(), name->length);
}

void print_atoms(std::ostream& out, atom16 const* first, atom16 const* last) {
    bool after_atom = false;
    for (atom16 const* at = first; at != last; ++at) {
        // Clearing the flag keeps a dot from following a separator: atoms 3, 5, a scope separator
        // and 7 print as atom(3).atom(5)•atom(7).
        if (*at == scope_separator_atom) {
            out << "\u2022";
            after_atom = false;
            continue;
        }
        if (*at == child_separator_atom) {
            out << " > ";
            after_atom = false;
            continue;
        }
        if (after_atom) out << ".";
        if (*at == unknown_atom) out << "?";
        else print_atom16(out, *at);
        after_atom = true;
    }
}
