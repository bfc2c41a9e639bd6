/*
 * Decides in one pass which menu items show, hiding separators that would lead, double or trail.
 * Items come in tree order, and a change of parent starts a new run with fresh state.
 */
#include "platform/menu_visibility.h"

std::vector<bool> plan_menu_visibility(std::vector<menu_visibility_item> const& items) {
    std::vector<bool> shown(items.size(), false);
    void const* previous_parent = nullptr;
    bool any_parent = false;
    bool item_seen = false;
    bool visible_since_separator = false;
    long pending = -1;  // index of the separator that may still turn out trailing
    for (std::size_t i = 0; i < items.size(); ++i) {
        menu_visibility_item const& item = items[i];
        if (!any_parent || item.parent != previous_parent) {
            // A step into a deeper menu does not prove the separator trailing, as its own menu may
            // go on afterwards.
            if (pending >= 0 && !visible_since_separator && item.depth <= items[pending].depth) shown[pending] = false;
            visible_since_separator = false;
            pending = -1;
            // Only the very first run hides a separator that opens it; a later run may be the rest
            // of a menu resumed after a submenu.
            item_seen = !any_parent;
            any_parent = true;
            previous_parent = item.parent;
        }
        if (!item.separator) {
            item_seen = true;
            shown[i] = item.visible;
            if (item.visible) visible_since_separator = true;
            continue;
        }
        // For A, -, -, B the second separator stays hidden, as nothing visible came since the
        // first.
        if (item_seen && !visible_since_separator) continue;
        pending = static_cast<long>(i);
        visible_since_separator = false;
        shown[i] = true;
    }
    if (pending >= 0 && !visible_since_separator) shown[pending] = false;
    return shown;
}
