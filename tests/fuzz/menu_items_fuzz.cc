// Reads arbitrary text as a menu file and expands it with itself and its
// own submenus registered as named menus: expansion ends (each named menu
// opens at most once on a path) and leaves no "$" reference behind.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/fuzz_json_input.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/menu_loader.h"

namespace {

void check_expanded(menu_item const& item, std::size_t* count) {
    for (menu_item const& child : item.children) {
        fuzz_expect(!child.command.begins_with("$"), "no reference is left");
        ++*count;
        check_expanded(child, count);
    }
}

std::size_t size_of(menu_item const& item) {
    std::size_t n = item.children.size();
    for (menu_item const& child : item.children) n += size_of(child);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    value file;
    if (!parse_fuzz_input(data, size, &file)) return 0;
    std::size_t shown = 0;
    menu_loader menus([&](menu_item const& root) { check_expanded(root, &shown); });
    menu_update bracket(&menus);
    menus.set_main_menu(file);
    // The file is "a", each top-level item's children "b".
    for (char const* name : {"a", "b"}) {
        auto arena = std::make_unique<memory_arena>(512);
        auto root = std::make_unique<menu_item>();
        add_menu_items(file, root.get(), arena.get());
        if (name[0] == 'b') {
            auto children = std::make_unique<menu_item>();
            for (menu_item& item : root->children)
                for (menu_item& child : item.children) children->children.push_back(std::move(child));
            root = std::move(children);
        }
        fuzz_expect(size_of(*root) <= size, "no more items than bytes");
        menus.set_named_menu(name, std::move(root), std::move(arena));
    }
    menu_item expanded;
    memory_arena arena(512);
    menu_item const* a = menus.named_menu("a");
    menus.expand_menu(*a, &expanded, &arena);
    std::size_t count = 0;
    check_expanded(expanded, &count);
    return 0;
}
