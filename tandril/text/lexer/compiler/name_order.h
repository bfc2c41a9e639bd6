#pragma once
// Tables keyed by text id walked in the byte order of the names' texts, so
// that what a walk numbers or reports first is the same in every run.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/string_table.h"
#include "tandril/text/lexer/syntax_definition.h"

template <class V>
std::vector<std::pair<uint16_t, V>> in_name_order(text_id_map<V> const& map, string_table const& table) {
    std::vector<std::pair<uint16_t, V>> entries;
    entries.reserve(map.size());
    for (auto const& entry : map) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(), [&](auto const& a, auto const& b) {
        return table.string16(a.first).compare(table.string16(b.first)) < 0;
    });
    return entries;
}
