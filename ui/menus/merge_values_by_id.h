#pragma once
// The merge of menu arrays by their items' "id", with which the copies of a
// menu file in several packages combine.

#include "core/value.h"

// A null target becomes an empty array; unless both are arrays nothing else
// happens. A source item with an id merges into the next target item with
// that id (its members replace the target's, "children" merging the same
// way); a source item without an id goes in before the current target item;
// once a source id is not found further on, it and the rest are appended.
void merge_values_by_id(value* target, value const& source);
