#pragma once
// The platform's copy of a menu tree: entries that own their texts.

#include <vector>

#include "platform/menu_delegate.h"
#include "ui/menus/menu_item.h"

// The children of `root` as menu entries, recursively; a missing mnemonic
// stays missing.
std::vector<px_menu_entry> menu_entries_from(menu_item const& root);
