#pragma once
// Hash traits for a set of pointers to interned strings: probed by text, the
// hash being hash_bytes_64 of the bytes, or by the pointer itself when a
// string already stored elsewhere is registered.

#include "core/hash_bytes.h"
#include "core/substring.h"

// Entry has text(), a substring of its bytes.
template <class Entry>
struct interned_entry_traits {
    static unsigned long hash(substring text) { return hash_bytes_64(text.begin, text.length()); }
    static unsigned long hash(Entry const* e) { return hash(e->text()); }
    static bool equal(Entry const* e, substring text) { return e->text() == text; }
    static bool equal(Entry const* e, Entry const* other) { return e == other; }
};
