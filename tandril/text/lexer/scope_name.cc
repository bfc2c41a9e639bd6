/*
 * Interns scope texts: one lookup finds either the existing name or the slot for a new one, whose
 * header and bytes share one arena block.
 */
#include "tandril/text/lexer/scope_name.h"

#include <cstring>

ScopeName const* ScopeNameTable::intern(substring text) {
    using traits = interned_entry_traits<ScopeName>;
    unsigned long hash = traits::hash(text);
    unsigned index;
    if (names.find_slot(hash, text, &index)) return names.at(index);
    auto* name = static_cast<ScopeName*>(arena.alloc(alignof(ScopeName), sizeof(ScopeName) + text.length()));
    // Taken before push_back, so the id equals the name's index in by_id.
    name->id = static_cast<uint32_t>(by_id.size());
    name->length = static_cast<uint32_t>(text.length());
    if (text.length()) std::memcpy(name + 1, text.begin, text.length());
    by_id.push_back(name);
    names.insert_at(index, hash, name);
    return name;
}
