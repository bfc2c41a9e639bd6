#pragma once
// Tables keyed by text id walked in the byte order of the names' texts, so
// that what a walk numbers or reports first is the same in every run.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/syntax_definition.h"

template <class V>
std::vector<std::pair<uint16_t, V>> in_name_order(text_id_map<V> const& map, string_table const& table) {
    // Each text is looked up once rather than at every comparison.
    std::vector<std::pair<substring, std::pair<uint16_t, V>>> named;
    named.reserve(map.size());
    for (auto const& entry : map) named.push_back({table.string16(entry.first), entry});
    std::sort(named.begin(), named.end(), [](auto const& a, auto const& b) { return a.first.compare(b.first) < 0; });
    std::vector<std::pair<uint16_t, V>> entries;
    entries.reserve(named.size());
    for (auto& entry : named) entries.push_back(std::move(entry.second));
    return entries;
}
