/*
 * Fills a program-wide table with the known dictionary keys once, then copies it into the table of
 * each property list. The copy goes in id order, so that the constants of plist_key hold in those
 * tables too. register_plist_keys has to run before a table is initialised or reset, otherwise the
 * copy is empty and the ids do not match the constants.
 */
#include "tandril/text/lexer/plist_key_table.h"

#include <cstring>
#include <new>

string_table plist_known_keys;

namespace {

// Position decides the id: "match" is sixth and gets 5, the value of plist_key_match. A text added
// or moved here needs the same change in the enum.
char const* const known_key_texts[plist_known_key_count] = {
    "name",
    "value",
    "scope",
    "content",
    "tabTrigger",
    "match",
    "include",
    "begin",
    "end",
    "excludeTrailingNewlines",
    "patterns",
    "applyEndPatternLast",
    "captures",
    "beginCaptures",
    "endCaptures",
    "contentName",
    "fileTypes",
    "repository",
    "scopeName",
    "firstLineMatch",
    "foldingStartMarker",
    "foldingStopMarker",
    "settings",
    "hidden",
    "showInSymbolList",
    "showInIndexedSymbolList",
    "symbolTransformation",
    "symbolIndexTransformation",
    "showInIndexedReferenceList",
    "foreground",
    "selectionForeground",
    "background",
    "fontStyle",
};

// The entries live for the whole program: the known table and every key
// table point at them.
memory_arena& known_key_storage() {
    // Never deleted, so the entries also outlast static objects destroyed at exit.
    static memory_arena* storage = new memory_arena(1024);
    return *storage;
}

void copy_known_keys(string_table* keys) {
    keys->clear();
    for (uint32_t id = 0; id < plist_known_keys.size(); ++id) keys->insert32(plist_known_keys.entry32(id));
}

}  // namespace

void register_plist_keys() {
    if (!plist_known_keys.empty()) return;
    for (uint32_t id = 0; id < plist_known_key_count; ++id) {
        unsigned long length = std::strlen(known_key_texts[id]);
        // The text lies directly behind the entry without a terminator, so "name" needs the
        // entry's size plus 4 bytes.
        void* place = known_key_storage().alloc(alignof(string_table_entry), sizeof(string_table_entry) + length);
        auto* entry = new (place) string_table_entry{id, static_cast<uint32_t>(length)};
        std::memcpy(entry + 1, known_key_texts[id], length);
        plist_known_keys.insert32(entry);
    }
}

void init_plist_key_table(plist_key_table* table) {
    table->strings.clear();
    copy_known_keys(&table->keys);
    table->strings.set_block_size(16384, 65536);
}

void reset_plist_key_table(plist_key_table* table) {
    copy_known_keys(&table->keys);
    table->strings.clear();
}
