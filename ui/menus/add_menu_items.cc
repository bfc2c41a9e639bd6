/*
 * Walks a menu value recursively, building each item in place in its parent's list and taking it
 * out again if the element is rejected.
 */
#include "ui/menus/add_menu_items.h"

#include "ui/commands/written_command_string.h"

namespace {

// Only the exact text "!Linux" excludes among the negated names, so "!OSX" is kept while "OSX" is
// dropped.
bool kept_on_this_platform(value const& element) {
    substring platform;
    if (!element.get_member("platform", &platform)) return true;
    if (platform.begins_with("!")) return platform != "!Linux";
    return platform == "Linux";
}

bool fill_item(value const& element, menu_item* item, memory_arena* arena) {
    if (element.kind() != vkOBJECT || !kept_on_this_platform(element)) return false;
    substring text;
    if (element.get_member("caption", &text)) item->caption = dupstr(text, arena);
    text = {};
    if (element.get_member("mnemonic", &text) && !text.empty()) item->mnemonic = dupstr(text, arena);
    element.get_member("checkbox", &item->check_box);
    substring command;
    element.get_member("command", &command);
    value const* args;
    if (element.find_member("args", &args)) {
        // The joined string is a temporary that dies at the end of this statement, so it must be
        // copied into the arena here.
        item->command = dupstr(substring(written_command_string(command, args)), arena);
    } else {
        item->command = dupstr(command, arena);
    }
    value const* children;
    if (element.find_member("children", &children)) add_menu_items(*children, item, arena);
    return true;
}

}  // namespace

void add_menu_items(value const& menu, menu_item* root, memory_arena* arena) {
    if (menu.kind() != vkARRAY) return;
    root->children.reserve(root->children.size() + menu.as_array().size());
    for (value const& element : menu.as_array()) {
        root->children.emplace_back();
        // The pointer to the last child stays valid during the call because nested elements are
        // appended to that child's own list, not to this one.
        if (!fill_item(element, &root->children.back(), arena)) root->children.pop_back();
    }
}
