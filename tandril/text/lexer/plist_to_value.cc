/*
 * Rebuilds a property-list value, level by level, as the program's general value type, with key
 * ids replaced by their text. Streaming a plist_with_keys uses the same conversion, collects the
 * JSON in a buffer and sends it out in one piece.
 */
#include "tandril/text/lexer/plist_to_value.h"

#include "core/json_writer.h"
#include "core/log.h"
#include "core/string_buffer.h"

value to_value(plist_value const& item, plist_key_table const& table) {
    switch (item.kind) {
    case plist_kind::none: return value();
    case plist_kind::array: {
        value_array elements;
        elements.reserve(item.array.size());
        for (plist_value const& element : item.array) elements.push_back(to_value(element, table));
        return value(std::move(elements));
    }
    case plist_kind::dictionary: {
        value_map members;
        for (plist_entry const& entry : item.dictionary.entries()) {
            // Key id 0 becomes a member called "name", so the table has to be the one that issued
            // the ids.
            members.emplace(table.keys.string32(entry.key), to_value(entry.value, table));
        }
        return value(std::move(members));
    }
    case plist_kind::string: return value(item.string);
    case plist_kind::integer: return value::make_int(item.integer);
    case plist_kind::boolean: return value::make_bool(item.boolean);
    }
    log_helper() << "unknown plist value!";
    return value();
}

// The struct holds references, so both the value and the table must live until the output is done.
std::ostream& operator<<(std::ostream& out, plist_with_keys const& shown) {
    string_buffer json;
    write_value(to_value(shown.item, shown.table), &json);
    return out << json.str();
}
