#pragma once
// The ranking's input for one completion result: a filter entry and a row
// record per completion entry, in entry order.

#include <vector>

#include "core/filter_entry.h"
#include "core/memory_arena.h"
#include "plugin/completion_entry.h"
#include "tandril/text/view/auto_complete/completion_row_info.h"

class task_pool;

struct completion_rows {
    std::vector<filter_entry> filter_entries;
    // Their texts point into the entries' own arena.
    std::vector<completion_row_info> infos;
    // Holds the filter entries' texts.
    memory_arena arena{4096};
};

// `preserve_order` is 0 for "none", 1 "some", 2 "strict": with "none" the
// entries' weights count for less and a match at the first character earns
// no extra bonus. Built on `pool` (on the calling thread alone when null),
// each worker in an arena of its own.
completion_rows make_completion_rows(std::vector<completion_entry> const& entries, int preserve_order,
                                     task_pool* pool);
