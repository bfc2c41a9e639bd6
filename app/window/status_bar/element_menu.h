#pragma once
// The menu an element button opens: every copy of the element's menu file
// merged, its "$" references expanded by the window's menu loader, and,
// when it has a single top-level item, that item's submenu.

#include <vector>

#include "platform/menu_delegate.h"

class menu_loader;
class resource_loader;

// Empty when no copy of the file reads (the reading logs why). Without a
// menu loader the references stay unexpanded.
std::vector<px_menu_entry> element_menu_entries(char const* menu_file, resource_loader* resources,
                                                menu_loader const* menus);
