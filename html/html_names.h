#pragma once
// The names every document's string table starts with: tags and attributes
// share one id space, and these ids are fixed.

#include <cstdint>

class string_table;

namespace minihtml {

enum html_name : uint16_t {
    name_class = 0,
    name_height = 1,
    name_href = 2,
    name_id = 3,
    name_src = 4,
    name_title = 5,
    name_width = 6,
    name_a = 7,
    name_b = 8,
    name_body = 9,
    name_br = 10,
    name_code = 11,
    name_doctype = 12,  // "!doctype"
    name_em = 13,
    name_head = 14,
    name_hr = 15,
    name_html = 16,
    name_i = 17,
    name_img = 18,
    name_input = 19,
    name_link = 20,
    name_meta = 21,
    name_strong = 22,
    name_style = 23,
    name_tt = 24,
    name_u = 25,
    name_wbr = 26,
    builtin_name_count = 27,
};

// Registers the built-in names in a fresh table.
void preload_html_names(string_table* names);
// br, hr, img, input, link, meta and wbr: they never take children.
bool is_void_tag(uint16_t tag);

}  // namespace minihtml
