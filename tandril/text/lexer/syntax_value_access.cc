/*
 * Reads typed members out of parsed YAML maps, turning texts into 16-bit ids and keeping source
 * positions where the result is a located string. The getters check presence and kind before they
 * write, so a caller's default survives a false result. Texts pass through text_id, which makes a
 * present but empty string a successful read of no_text.
 */
#include "tandril/text/lexer/syntax_value_access.h"

source_location location_of(value const& v) { return unpack_source_location(v.source_position()); }

uint16_t text_id(string_table* table, substring text) { return text.empty() ? no_text : table->intern16(text); }

LocatedString located_string(value const& string_value, string_table* table) {
    return LocatedString{text_id(table, string_value.as_string()), location_of(string_value)};
}

bool get_located_string_member(value const& map, substring key, string_table* table, LocatedString* out) {
    value const* member = nullptr;
    if (!map.find_member(key, &member) || member->kind() != vkSTRING) return false;
    *out = located_string(*member, table);
    return true;
}

bool get_string_id_member(value const& map, substring key, string_table* table, uint16_t* out) {
    value const* member = nullptr;
    if (!map.find_member(key, &member) || member->kind() != vkSTRING) return false;
    *out = text_id(table, member->as_string());
    return true;
}

bool read_located_string_list(value const& list, string_table* table, std::vector<LocatedString>* out) {
    out->clear();
    for (value const& element : list.as_array()) {
        out->emplace_back();
        if (element.kind() != vkSTRING) return false;
        out->back() = located_string(element, table);
    }
    return true;
}

bool get_located_string_list_member(value const& map, substring key, string_table* table,
                                    std::vector<LocatedString>* out) {
    value const* member = nullptr;
    if (!map.find_member(key, &member) || member->kind() != vkARRAY) return false;
    // The list's own result is dropped: for [a, 5, b] the output is a and an absent entry, b is
    // not read, and the member still counts as present.
    read_located_string_list(*member, table, out);
    return true;
}

bool read_extends(value const& map, string_table* table, std::vector<LocatedString>* out) {
    value const* member = nullptr;
    if (!map.find_member("extends", &member)) return false;
    if (member->kind() == vkSTRING) {
        // A single string becomes a list of one, so callers handle one shape; assign also drops
        // whatever the vector held before.
        out->assign(1, located_string(*member, table));
        return true;
    }
    if (member->kind() != vkARRAY) return false;
    read_located_string_list(*member, table, out);
    return true;
}

long read_version(value const& map) {
    value const* member = nullptr;
    long version = 1;
    if (map.find_member("version", &member)) member->copy_to(&version);
    return version;
}
