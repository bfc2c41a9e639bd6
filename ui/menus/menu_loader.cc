/*
 * Joins the main menu and the named menus into one expanded tree for the show callback. Both
 * setters open a bracket and set dirty; when the outermost bracket ends, rebuild expands the main
 * tree into a temporary one and passes that on. The stored trees keep their "$" entries, so a
 * later change to a named menu reaches the next rebuild.
 */
#include "ui/menus/menu_loader.h"

#include <algorithm>

#include "ui/menus/add_menu_items.h"

namespace {

constexpr unsigned long rebuilt_arena_block = 4096;

}  // namespace

void menu_loader::end_update() {
    if (--updates != 0 || !dirty) return;
    // Cleared before rebuild, so a bracket that show opens and closes without a change starts no
    // further rebuild.
    dirty = false;
    rebuild();
}

void menu_loader::set_main_menu(value const& menu) {
    menu_update bracket(this);
    main_arena.clear();
    main_root = menu_item();
    add_menu_items(menu, &main_root, &main_arena);
    dirty = true;
}

void menu_loader::set_named_menu(substring name, std::unique_ptr<menu_item> root, std::unique_ptr<memory_arena> arena) {
    menu_update bracket(this);
    named& slot = menus[name.str()];
    // The old tree goes before its arena.
    slot.root = std::move(root);
    slot.arena = std::move(arena);
    dirty = true;
}

menu_item const* menu_loader::named_menu(substring name) const {
    auto found = menus.find(std::string_view(name.begin, name.length()));
    return found == menus.end() ? nullptr : found->second.root.get();
}

void menu_loader::expand_menu(menu_item const& source, menu_item* destination, memory_arena* arena) const {
    std::vector<substring> open;
    expand_into(source, destination, arena, &open);
}

// The open list holds the references being expanded on the current path, submenus included. With
// main [File, $recent, Edit] and recent [a, b] the result is [File, a, b, Edit].
void menu_loader::expand_into(menu_item const& source, menu_item* destination, memory_arena* arena,
                              std::vector<substring>* open) const {
    for (menu_item const& entry : source.children) {
        if (entry.command.begins_with("$")) {
            substring const name(entry.command.begin + 1, entry.command.end);
            menu_item const* menu = named_menu(name);
            if (!menu || std::find(open->begin(), open->end(), name) != open->end()) continue;
            open->push_back(name);
            expand_into(*menu, destination, arena, open);
            // Popped so that a later sibling may name the same menu again.
            open->pop_back();
            continue;
        }
        destination->children.emplace_back();
        menu_item& copy = destination->children.back();
        copy.caption = dupstr(entry.caption, arena);
        copy.command = dupstr(entry.command, arena);
        if (entry.mnemonic.begin) copy.mnemonic = dupstr(entry.mnemonic, arena);
        copy.check_box = entry.check_box;
        expand_into(entry, &copy, arena, open);
    }
}

void menu_loader::rebuild() {
    // Until a main menu with items is set, named menus are stored but show is not called.
    if (main_root.children.empty()) return;
    menu_item root;
    memory_arena arena(rebuilt_arena_block);
    expand_menu(main_root, &root, &arena);
    if (show) show(root);
}
