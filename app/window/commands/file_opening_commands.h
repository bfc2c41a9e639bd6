#pragma once
// What "open_file" asks of the window for its arguments.

#include "core/value.h"

// The open flags of "encoded_position", "transient", "force_group",
// "semi_transient", "replace_mru" (which wins over "add_to_selection"),
// "add_to_selection", "clear_to_right" and "force_clone".
unsigned open_file_flags(value const& args);
