#pragma once
// The macro store: the one process-wide list of macro steps that the last
// successful recording left, empty at start. A step is an object with a
// string "command" and its "args" (null for a command without arguments).
// Main thread only.

#include "core/value.h"

value_array& macro_store();

// The store as an array value, as the plug-ins' "get_macro" request answers.
value api_get_macro();
