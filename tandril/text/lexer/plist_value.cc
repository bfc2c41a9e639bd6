#include "tandril/text/lexer/plist_value.h"

#include <utility>

#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/plist_key_table.h"

bool plist_dictionary::insert(uint32_t key, plist_value value) {
    if (index_.find(key) != index_.end().position()) return false;
    index_.insert({key, static_cast<uint32_t>(entries_.size())});
    entries_.push_back(plist_entry{key, std::move(value)});
    return true;
}

plist_value const* plist_dictionary::find(uint32_t key) const {
    unsigned found = index_.find(key);
    if (found == index_.end().position()) return nullptr;
    return &entries_[index_.at(found).second].value;
}

void plist_dictionary::reserve(unsigned long n) {
    entries_.reserve(n);
    index_.reserve(n);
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
