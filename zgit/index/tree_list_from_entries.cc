/*
 * Gathers folders by walking each entry's path upwards and stopping at the first folder already
 * seen, so neighbours in one folder cost a single set lookup each.
 */
#include "zgit/index/tree_list_from_entries.h"

#include <string>
#include <unordered_set>


namespace zgit {

namespace {

std::string folder_key(substring folder, bool ignore_case) {
    std::string key = folder.str();
    if (ignore_case)
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace

void build_tree_list_from_entries(loaded_index* index) {
    size_t room = 256;
    while (room < index->entries.size() / 16) room *= 2;
    std::unordered_set<std::string> seen;
    seen.reserve(room);
    // The root goes in by hand: a path without a slash never enters the walk below.
    seen.insert("");
    index->tree_list.push_back({substring(), oid()});
    for (index_entry const* e : index->entries) {
        substring const path = e->path_text();
        // Walk up from the parent; a folder already seen has its parents too.
        for (char const* slash = path.rfind('/'); slash; slash = substring(path.begin, slash).rfind('/')) {
            substring const folder(path.begin, slash);
            // With a/b/c.txt the walk adds a/b, then a; a/b/d.txt after it stops at a/b at once.
            if (!seen.insert(folder_key(folder, index->ignore_case)).second) break;
            index->tree_list.push_back({dupstr(folder, &index->arena), oid()});
        }
    }
}

}  // namespace zgit
