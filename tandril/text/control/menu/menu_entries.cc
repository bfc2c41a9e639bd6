/*
 * Copies a menu tree depth first: each call converts one level's texts to strings and recurses for
 * the children, ending at items with none. The root's own caption and command are not copied.
 */
#include "tandril/text/control/menu/menu_entries.h"

std::vector<px_menu_entry> menu_entries_from(menu_item const& root) {
    std::vector<px_menu_entry> entries;
    entries.reserve(root.children.size());
    for (menu_item const& item : root.children) {
        px_menu_entry entry;
        entry.caption = item.caption.str();
        entry.command = item.command.str();
        if (item.mnemonic.begin) entry.mnemonic = item.mnemonic.str();
        entry.check_box = item.check_box;
        entry.children = menu_entries_from(item);
        entries.push_back(std::move(entry));
    }
    return entries;
}
