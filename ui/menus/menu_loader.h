#pragma once
// menu_loader: the application menu from the merged "Main.corvane-menu" and
// the named menus (generated from resources, or registered by other parts)
// that its "$" references stand for. Changes go inside update brackets; the
// application menu is rebuilt once, when the outermost bracket closes after
// a change, and handed to the platform's menu bar. Main thread.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/function.h"
#include "core/memory_arena.h"
#include "core/value.h"
#include "ui/menus/menu_item.h"
#include "ui/menus/menu_registry.h"

class menu_loader : public menu_registry {
public:
    // Receives every rebuilt application menu; it copies what it keeps.
    using show_function = function<void(menu_item const& root)>;

    explicit menu_loader(show_function show) : show(std::move(show)) {}

    void begin_update() { ++updates; }
    void end_update();

    // Replaces the application menu by the items of a menu value.
    void set_main_menu(value const& menu);
    void set_named_menu(substring name, std::unique_ptr<menu_item> root, std::unique_ptr<memory_arena> arena) override;
    // Null when no menu of that name was set.
    menu_item const* named_menu(substring name) const;

    // Appends copies of the source's entries to the destination, an entry
    // whose command begins with "$" replaced by the entries of the named
    // menu it names (expanded too). A reference to a missing menu, or to a
    // menu already being expanded, disappears.
    void expand_menu(menu_item const& source, menu_item* destination, memory_arena* arena) const;

private:
    void rebuild();
    void expand_into(menu_item const& source, menu_item* destination, memory_arena* arena,
                     std::vector<substring>* open) const;

    struct named {
        std::unique_ptr<menu_item> root;
        std::unique_ptr<memory_arena> arena;
    };
    std::map<std::string, named, std::less<>> menus;
    menu_item main_root;
    memory_arena main_arena{2048};
    int updates = 0;
    bool dirty = false;
    show_function show;
};

// Brackets changes to a menu_loader for as long as it lives.
class menu_update {
public:
    explicit menu_update(menu_loader* menus) : menus(menus) { menus->begin_update(); }
    ~menu_update() { menus->end_update(); }
    menu_update(menu_update const&) = delete;
    menu_update& operator=(menu_update const&) = delete;

private:
    menu_loader* const menus;
};
