/*
 * Compares and hashes symbol keys and builds the entries they name, each in one block with the
 * name's bytes right behind the struct. A key taken from an entry views those bytes, so it must
 * not be read after the entry is freed.
 */
#include "index/symbols/symbol_entry.h"

#include <cstring>
#include <new>

#include "core/hash_bytes.h"

bool symbol_key_order::operator()(symbol_key const& a, symbol_key const& b) const {
    // Comparing the name first keeps all entries of one name next to each other, which the lookups
    // by name walk along.
    if (int const c = a.name.length_first_compare(b.name)) return c < 0;
    if (a.syntax_hash != b.syntax_hash) return a.syntax_hash < b.syntax_hash;
    if (a.letter != b.letter) return a.letter < b.letter;
    return a.kind < b.kind;
}

std::size_t symbol_key_hash::operator()(symbol_key const& key) const {
    uint64_t const h = hash_bytes_64(key.name.begin, key.name.length());
    return h ^ (uint64_t(key.syntax_hash) << 16) ^ (uint64_t(key.letter) << 8) ^ key.kind;
}

bool symbol_key_equal::operator()(symbol_key const& a, symbol_key const& b) const {
    return a.syntax_hash == b.syntax_hash && a.letter == b.letter && a.kind == b.kind && a.name == b.name;
}

symbol_entry* symbol_entry::make(symbol_key const& key) {
    // operator new aborts the process when memory runs out, as a missing
    // entry would leave the index inconsistent.
    void* memory = ::operator new(sizeof(symbol_entry) + key.name.length());
    auto* entry = new (memory) symbol_entry;
    entry->syntax_hash = key.syntax_hash;
    entry->kind = key.kind;
    entry->letter = key.letter;
    // The length fits one byte only because callers turn away names over 255 bytes.
    entry->name_length = static_cast<uint8_t>(key.name.length());
    std::memcpy(reinterpret_cast<char*>(entry + 1), key.name.begin, key.name.length());
    return entry;
}

void symbol_entry::free(symbol_entry* entry) {
    // The block came from raw operator new, so the destructor, which releases the file list, is
    // called by hand first.
    entry->~symbol_entry();
    ::operator delete(entry);
}

substring symbol_entry::name() const {
    auto const* bytes = reinterpret_cast<char const*>(this + 1);
    return substring(bytes, bytes + name_length);
}
