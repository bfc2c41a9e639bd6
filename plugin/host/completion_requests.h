#pragma once
// The plug-in request of completion merging.

#include <cstdint>

#include "plugin/completion_entry.h"
#include "plugin/transport/api_records.h"

// The entries of one runner's answer, their texts copied into the list's
// arena; an item whose lengths do not add up to its text, or whose
// trigger or completion is too long, is left out.
completion_data decode_plugin_completions(plugin_api::completion_result_t const& list);

// Request 197: a runner's completions for one query of the view, handed
// to the query still waiting on that view's control. Always 0.
int32_t api_view_set_completions(uint64_t runner_index, uint32_t view_id, uint32_t query,
                                 plugin_api::completion_result_t const& list);
