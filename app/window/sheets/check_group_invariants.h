#pragma once
// The invariants of a layout group, checked by tests and debug builds:
// every index below the tab count, the stack a permutation of the tabs, the
// listed count right, every held sheet's handler the group. Empty when they
// hold, else the first that does not.

#include <string>

#include "app/window/sheets/sheet_list.h"

std::string check_group_invariants(sheet_list::group const& g);
// Every group's, and the open-files rows against each group's listed tabs.
std::string check_sheet_list_invariants(sheet_list const& list);
