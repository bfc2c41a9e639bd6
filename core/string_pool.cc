#include "core/string_pool.h"

#include <cstring>

pooled_string const* string_pool::intern(substring text) {
    unsigned long hash = hash_bytes_64(text.begin, text.length());
    unsigned slot;
    if (index.find_slot(hash, text, &slot)) return index.at(slot);
    if (text.length() > 0xFFFFFFFF) return nullptr;
    auto s = static_cast<pooled_string*>(arena.alloc(alignof(pooled_string), text.length() + 4));
    s->length = static_cast<uint32_t>(text.length());
    if (!text.empty()) std::memcpy(s + 1, text.begin, text.length());
    index.insert_at(slot, hash, s);
    return s;
}

void string_pool::insert(pooled_string const* s) {
    unsigned long hash = hash_bytes_64(s->bytes(), s->length);
    unsigned slot;
    if (!index.find_slot(hash, s, &slot)) index.insert_at(slot, hash, s);
}
