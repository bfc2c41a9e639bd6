#pragma once
// Reads every copy of a context or panel menu at once, merged by item id.

#include "core/value.h"

class resource_loader;

// Reads each resource named `name` (no platform variant) and merges it into
// *menu with merge_values_by_id. A copy that cannot be read logs "Unable to
// open " and its path, one that does not parse "Unable to parse value: "
// with the place. True when at least one copy was merged; a null loader
// gives false.
bool load_menu_value(char const* name, resource_loader* resources, value* menu);
