/*
 * Turns scope text into flat arrays of atom ids in a caller's buffer, and matches such arrays by
 * comparing prefixes. parse_scope_atoms and intern_selector_atoms share one scan, differing in
 * whether new atoms are added and ">" is special. They give an empty range when the buffer is too
 * small, while parse_scope_name keeps the atoms that fit.
 */
#include "tandril/text/lexer/scope_atoms.h"

namespace {

// The shared scan of parse_scope_atoms and intern_selector_atoms; `id`
// turns one atom's text into its id.
template <class Id>
atom_range split_atoms(substring text, atom16* out, unsigned capacity, bool selector, Id id) {
    unsigned n = 0;
    bool full = false;
    auto push = [&](atom16 a) {
        // Exactly `capacity` entries fit; one more sets the flag for good and ends the scan.
        if (n == capacity) full = true;
        if (!full) out[n++] = a;
    };
    char const* start = text.begin;
    auto end_atom = [&](char const* at) {
        if (at > start) push(id(substring(start, at)));
        // Past the end there is no next atom (and the text may be null).
        if (at != text.end) start = at + 1;
    };
    char const* p = text.begin;
    for (; p != text.end && *p && !full; ++p) {
        char const c = *p;
        if (c == '.') {
            end_atom(p);
        } else if (is_scope_blank(c)) {
            end_atom(p);
            // Leading blanks, repeated blanks and blanks after ">" add no separator.
            if (n > 0 && out[n - 1] != scope_separator_atom && out[n - 1] != child_separator_atom)
                push(scope_separator_atom);
        } else if (selector && c == '>') {
            end_atom(p);
            // In "a > b" the blank has already written a separator, which becomes the child
            // separator; in "a>b" there is none to replace, so one is added.
            if (n > 0 && out[n - 1] == scope_separator_atom)
                out[n - 1] = child_separator_atom;
            else
                push(child_separator_atom);
        }
    }
    // The last atom has no delimiter after it, so it is pushed here.
    if (!full) end_atom(p);
    if (full) return {};
    // A trailing blank leaves a separator with no scope after it. It still needed a slot: "a "
    // with capacity 1 gives the empty range.
    if (n > 0 && out[n - 1] == scope_separator_atom) --n;
    return {out, out + n};
}

}  // namespace

atom_range parse_scope_atoms(substring text, atom16* out, unsigned capacity, string_table const& atoms) {
    return split_atoms(text, out, capacity, false, [&atoms](substring atom) { return atoms.find16(atom); });
}

atom_range intern_selector_atoms(substring text, atom16* out, unsigned capacity, string_table* atoms) {
    return split_atoms(text, out, capacity, true, [atoms](substring atom) { return atoms->intern16(atom); });
}

unsigned parse_scope_name(substring name, atom16* out, unsigned room, string_table* atoms) {
    unsigned n = 0;
    char const* start = name.begin;
    // The end of the name is handled inside the loop like a dot, so the last atom is written
    // before the break.
    for (char const* p = name.begin; n < room; ++p) {
        if (p != name.end && *p != '.') continue;
        if (p > start) out[n++] = atoms->intern16(substring(start, p));
        if (p == name.end) break;
        start = p + 1;
    }
    return n;
}

unsigned long count_scopes(atom_range atoms) {
    if (atoms.empty()) return 0;
    unsigned long n = 1;
    for (atom16 const* a = atoms.first; a != atoms.last; ++a) n += *a == scope_separator_atom;
    return n;
}

bool match_scope_atoms(atom_range selector, atom_range scope_path) {
    if (selector.empty()) return true;
    atom16 const* scope_start = scope_path.first;
    // The end of the path closes a scope as a separator does, so the last scope is tried before
    // giving up. With selector "string" and path "source.demo string.quoted", the first scope
    // fails and the second matches.
    for (atom16 const* a = scope_path.first;; ++a) {
        if (a == scope_path.last || *a == scope_separator_atom) {
            if (scope_atoms_begin_with({scope_start, a}, selector)) return true;
            if (a == scope_path.last) return false;
            scope_start = a + 1;
        }
    }
}
