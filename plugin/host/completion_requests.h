#pragma once
// The plug-in request of completion merging.

#include <cstdint>

#include "plugin/completion_entry.h"
#include "plugin/transport/api_records.h"

class task_pool;

// The entries of one runner's answer in its order, their texts copied into
// the list's arena, converted on the pool in chunks of 4096 items (on the
// calling thread alone without a pool). An item whose lengths do not add
// up to its text is left out. The kind letter falls back on the kind's
// letter, then on the first character of the kind description.
completion_data decode_plugin_completions(plugin_api::completion_result_t const& list, task_pool* pool);

// Request 197: a runner's completions for one query of the view, handed
// to the query still waiting on that view's control. Always 0.
int32_t api_view_set_completions(uint64_t runner_index, uint32_t view_id, uint32_t query,
                                 plugin_api::completion_result_t const& list);
