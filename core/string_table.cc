#include "core/string_table.h"

#include <cstring>

namespace {

constexpr unsigned long limit16 = 0xFFFF;
constexpr unsigned long limit32 = 0xFFFFFFFF;

// A 32-bit id as a 16-bit one; ids the 16-bit form cannot name are no id.
uint16_t narrow(uint32_t id) { return id < string_table::no_id16 ? static_cast<uint16_t>(id) : string_table::no_id16; }

}  // namespace

uint32_t string_table::intern(substring text, unsigned long limit) {
    unsigned long hash = hash_bytes_64(text.begin, text.length());
    unsigned slot;
    if (index.find_slot(hash, text, &slot)) return index.at(slot)->id;
    if (entries.size() >= limit || text.length() > 0xFFFFFFFF) return no_id32;
    auto entry = static_cast<string_table_entry*>(arena.alloc(alignof(string_table_entry), text.length() + 8));
    entry->id = static_cast<uint32_t>(entries.size());
    entry->length = static_cast<uint32_t>(text.length());
    if (!text.empty()) std::memcpy(entry + 1, text.begin, text.length());
    entries.push_back(entry);
    index.insert_at(slot, hash, entry);
    return entry->id;
}

uint32_t string_table::find(substring text) const {
    unsigned slot = index.find(text);
    return slot != index.end().position() ? index.at(slot)->id : no_id32;
}

uint32_t string_table::insert(string_table_entry const* entry, unsigned long limit) {
    unsigned long hash = hash_bytes_64(entry->bytes(), entry->length);
    unsigned slot;
    if (index.find_slot(hash, entry, &slot)) return entry->id;
    if (entries.size() >= limit) return no_id32;
    entries.push_back(entry);
    index.insert_at(slot, hash, entry);
    return entry->id;
}

uint16_t string_table::intern16(substring text) { return narrow(intern(text, limit16)); }
uint32_t string_table::intern32(substring text) { return intern(text, limit32); }

uint16_t string_table::find16(substring text) const { return narrow(find(text)); }
uint32_t string_table::find32(substring text) const { return find(text); }

substring string_table::string16(uint16_t id) const { return id == no_id16 ? substring() : entries[id]->text(); }
substring string_table::string32(uint32_t id) const { return id == no_id32 ? substring() : entries[id]->text(); }

string_table_entry const* string_table::entry16(uint16_t id) const { return id < entries.size() ? entries[id] : nullptr; }
string_table_entry const* string_table::entry32(uint32_t id) const { return id < entries.size() ? entries[id] : nullptr; }

uint16_t string_table::valid16(uint16_t id) const { return id < entries.size() ? id : no_id16; }
uint32_t string_table::valid32(uint32_t id) const { return id < entries.size() ? id : no_id32; }

uint16_t string_table::insert16(string_table_entry const* entry) { return narrow(insert(entry, limit16)); }
uint32_t string_table::insert32(string_table_entry const* entry) { return insert(entry, limit32); }

void string_table::reserve(unsigned long n) {
    index.reserve(n);
    entries.reserve(n);
}

void string_table::clear() {
    index.clear();
    entries.clear();
    arena.clear();
}
