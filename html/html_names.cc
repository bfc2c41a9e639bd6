/*
 * Holds the built-in names as constant entries and registers them in a string table, so that
 * interned ids can be compared with html_name values.
 */
#include "html/html_names.h"

#include "core/string_table.h"

namespace minihtml {

namespace {

// Entries in static data: the header with the bytes right behind it.
struct static_name {
    string_table_entry entry;
    // Room for 11 characters and the terminating null; a longer literal does not compile.
    char bytes[12];
};

// Each row starts with its html_name value and the name's length in bytes, as 12 and 8 for
// "!doctype"; the rows have to agree with the enum.
static_name const builtin_names[builtin_name_count] = {
    {{0, 5}, "class"}, {{1, 6}, "height"}, {{2, 4}, "href"},      {{3, 2}, "id"},     {{4, 3}, "src"},
    {{5, 5}, "title"}, {{6, 5}, "width"},  {{7, 1}, "a"},         {{8, 1}, "b"},      {{9, 4}, "body"},
    {{10, 2}, "br"},   {{11, 4}, "code"},  {{12, 8}, "!doctype"}, {{13, 2}, "em"},    {{14, 4}, "head"},
    {{15, 2}, "hr"},   {{16, 4}, "html"},  {{17, 1}, "i"},        {{18, 3}, "img"},   {{19, 5}, "input"},
    {{20, 4}, "link"}, {{21, 4}, "meta"},  {{22, 6}, "strong"},   {{23, 5}, "style"}, {{24, 2}, "tt"},
    {{25, 1}, "u"},    {{26, 3}, "wbr"},
};

}  // namespace

void preload_html_names(string_table* names) {
    for (static_name const& name : builtin_names) names->insert16(&name.entry);
}

bool is_void_tag(uint16_t tag) {
    switch (tag) {
        case name_br:
        case name_hr:
        case name_img:
        case name_input:
        case name_link:
        case name_meta:
        case name_wbr:
            return true;
        default:
            return false;
    }
}

}  // namespace minihtml
