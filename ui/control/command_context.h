#pragma once
// The context a command runs in: entries that each control on a route adds
// (its `add_command_context`), root first.

#include "core/value_map.h"

class control;

// Down the focus chain from the root of the control's tree.
value_map command_context(control* c);
// The controls under (x, y) from the control's topmost ancestor.
value_map command_context_at_point(control* c, double x, double y);
