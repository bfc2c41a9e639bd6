#pragma once
// menu_item: one node of a menu tree. Texts view the string arena handed
// over with the tree; a separator has the caption "-" and no command.

#include <vector>

#include "core/substring.h"

struct menu_item {
    substring caption;
    // The command's name, a space and its JSON arguments; empty for a
    // submenu or a separator.
    substring command;
    substring mnemonic;
    bool check_box = false;
    std::vector<menu_item> children;
};
