#pragma once
// Which items of a menu item list are shown: hidden items stay hidden, and
// separators that would lead a menu, end it or follow another separator are
// hidden too.

#include <vector>

struct menu_visibility_item {
    void const* parent;  // the GTK menu holding the item; a change starts a new menu
    int depth;
    bool separator;
    bool visible;  // for items: what the delegate said; ignored for separators
};

// One flag per item, in order.
std::vector<bool> plan_menu_visibility(std::vector<menu_visibility_item> const& items);
