/*
 * Walks target and source once, side by side, changing the target in place. The target position
 * only moves forward, so a source id that lies behind it counts as not found and is appended.
 * Matching objects are merged member by member, and their children go through the same walk.
 */
#include "ui/menus/merge_values_by_id.h"

namespace {

substring id_of(value const& item) {
    substring id;
    item.get_member("id", &id);
    return id;
}

void merge_item(value* target, value const& source) {
    if (target->kind() != vkOBJECT || source.kind() != vkOBJECT) return;
    value_map& members = target->as_object();
    for (auto const& [key, member] : source.as_object()) {
        if (key == "id") continue;
        if (key == "children") {
            value& children = members[key];
            merge_values_by_id(&children, member);
            continue;
        }
        members[key] = member;
    }
}

}  // namespace

// Target [a, b, c] with source [b, x, d], where x has no id, gives [a, b, x, c, d]: x enters after
// the merged b, and d is appended once c is passed.
void merge_values_by_id(value* target, value const& source) {
    if (target->is_null()) target->set_array();
    if (target->kind() != vkARRAY || source.kind() != vkARRAY) return;
    value_array& items = target->as_array();
    value_array const& from = source.as_array();
    std::size_t i = 0, j = 0;
    while (i < items.size() && j < from.size()) {
        substring const a = id_of(items[i]);
        if (a.empty()) {
            ++i;
            continue;
        }
        substring const b = id_of(from[j]);
        if (b.empty()) {
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), from[j]);
            ++i;
            ++j;
        } else if (a != b) {
            ++i;
        } else {
            merge_item(&items[i], from[j]);
            ++i;
            ++j;
        }
    }
    items.insert(items.end(), from.begin() + static_cast<std::ptrdiff_t>(j), from.end());
}
