/*
 * Maps names to 16-bit ids and back through two separate string tables, one for key names and one
 * for theme classes, so an id has meaning only in the table that gave it. Each table is made on
 * first use and is not deleted.
 */
#include "ui/theme/interned_names.h"

#include "core/string_table.h"

namespace {

// The order must match fixed_name_id, since the names are entered in turn: "layer0.opacity" at
// position 9 must get name_layer0_opacity, which is 9.
char const* const fixed_names[fixed_name_count] = {
    "bounds",         "calculate_size_animation", "caret",         "color",
    "content_margin", "focus_highlight",          "fold_button_animation", "hover_animation",
    "layer0.inner_margin", "layer0.opacity",     "layer0.texture", "layer0.tint",
    "opacity",        "position.x",               "position.y",    "remove_animation",
    "scroll_adjust",  "scroll_target_size",       "scrollx",       "scrolly",
    "size.height",    "size.width",               "update_progress",
};

// Entered when the table is first used, so no other name can take their ids.
string_table& key_names() {
    static string_table* const table = [] {
        auto* t = new string_table;
        for (char const* name : fixed_names) t->intern16(name);
        return t;
    }();
    return *table;
}

string_table& class_names() {
    static string_table* const table = new string_table;
    return *table;
}

}  // namespace

uint16_t intern_name(substring name) { return key_names().intern16(name); }

substring interned_name(int id) {
    // Checked before narrowing: 65536 would otherwise become 0 and answer "bounds".
    if (id < 0 || id > 0xFFFF) return {};
    return key_names().string16(static_cast<uint16_t>(id));
}

uint16_t intern_class_name(substring name) { return class_names().intern16(name); }

substring class_name(uint16_t id) { return class_names().string16(id); }
