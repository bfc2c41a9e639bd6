#pragma once
// The menu that a right click on the side-bar button opens: the window's
// bottom panels to switch to, the main ones first and the output panels
// below them, with "Hide Panel" in front while a panel shows.

#include <string>
#include <vector>

#include "core/substring.h"
#include "platform/menu_delegate.h"

// What the menu needs to know of one of the window's panels.
struct switchable_panel {
    std::string name;
    bool unlisted = false;  // the panel asks to be left out of lists
    bool empty = false;     // its text is empty; only "output.find_results" is left out for it
};

std::vector<px_menu_entry> panel_switcher_entries(std::vector<switchable_panel> const& panels, bool panel_shown);

// "Console" for "console", "Output: Build Log" for "output.build_log".
std::string panel_caption(substring name);
