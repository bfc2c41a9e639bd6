#pragma once
// The drop-down of a history entry: the newest distinct texts of its
// history, a line each.

#include <vector>

#include "platform/menu_delegate.h"

class history_list;

// At most eight entries, newest first, empty and repeated texts left out
// (the edited copy of a position counts, as the entry would show it). Line
// feeds show as spaces in the caption; the command is the text itself.
std::vector<px_menu_entry> history_menu_entries(history_list const& history);
