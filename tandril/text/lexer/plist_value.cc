/*
 * Keeps dictionary entries in a vector and finds keys by a plain scan while there are fewer than
 * 8, through a hash index from then on. Insertion and lookup both rely on the index being filled
 * exactly when the size reaches that limit. The consistency check walks a value depth first and
 * returns the first broken rule as text.
 */
#include "tandril/text/lexer/plist_value.h"

#include <utility>

#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/plist_key_table.h"

bool plist_dictionary::insert(uint32_t key, plist_value value) {
    if (entries_.size() < indexed_from) {
        if (find(key)) return false;
    } else {
        unsigned long const hash = plist_key_index_traits::hash(key);
        unsigned slot;
        if (index_.find_slot(hash, key, &slot)) return false;
        // The position is taken before the push below, so the ninth entry is recorded at 8.
        // Positions are stored, not pointers, because the vector may move its entries as it grows.
        index_.insert_at(slot, hash, std::pair{key, static_cast<uint32_t>(entries_.size())});
    }
    entries_.push_back(plist_entry{key, std::move(value)});
    // The size grows by one at a time, so this runs once, after the eighth insertion, and indexes
    // positions 0 to 7.
    if (entries_.size() == indexed_from) {
        index_.reserve(2 * indexed_from);
        for (uint32_t i = 0; i < indexed_from; ++i) index_.insert({entries_[i].key, i});
    }
    return true;
}

// The pointer is good until the next insertion, which may move the entries.
plist_value const* plist_dictionary::find(uint32_t key) const {
    if (entries_.size() < indexed_from) {
        for (plist_entry const& entry : entries_) {
            if (entry.key == key) return &entry.value;
        }
        return nullptr;
    }
    unsigned found = index_.find(key);
    if (found == index_.end().position()) return nullptr;
    return &entries_[index_.at(found).second].value;
}

void plist_dictionary::reserve(unsigned long n) {
    entries_.reserve(n);
    // Only makes room: lookups go on scanning until insert fills the index.
    if (n >= indexed_from) index_.reserve(n);
}

unsigned long plist_dictionary::size() const { return entries_.size(); }

namespace {

std::string check(plist_value const& value, plist_key_table const& table, int depth) {
    if (depth > max_plist_depth) return "nested deeper than " + std::to_string(max_plist_depth) + " levels";
    switch (value.kind) {
    case plist_kind::none:
    case plist_kind::string:
    case plist_kind::integer:
    case plist_kind::boolean: return {};
    case plist_kind::array:
        for (plist_value const& element : value.array) {
            if (std::string broken = check(element, table, depth + 1); !broken.empty()) return broken;
        }
        return {};
    case plist_kind::dictionary:
        for (plist_entry const& entry : value.dictionary.entries()) {
            if (table.keys.valid32(entry.key) == string_table::no_id32) {
                return "key id " + std::to_string(entry.key) + " not issued by the key table";
            }
            // Comparing addresses also catches a key held twice: below 8 entries the scan returns
            // the first one, so the second fails here.
            if (value.dictionary.find(entry.key) != &entry.value) {
                return "dictionary index does not lead to the entry of key " + table.keys.string32(entry.key).str();
            }
            if (std::string broken = check(entry.value, table, depth + 1); !broken.empty()) return broken;
        }
        return {};
    }
    return "kind " + std::to_string(static_cast<int>(value.kind)) + " out of range";
}

}  // namespace

std::string check_plist_value(plist_value const& value, plist_key_table const& table) {
    return check(value, table, 0);
}
