#pragma once
// The tab context menu's items name the tab they were opened on: every
// "group" and "index" key in their arguments, at any depth, is set.

#include <cstdint>

#include "core/value.h"

void set_tab_menu_arguments(value* menu, int64_t group, int64_t index);
