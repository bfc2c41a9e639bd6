#pragma once
// plugin_handler: what a text control asks of the plug-in host for
// auto-completion. The host asks both plug-in runners for completions and
// adds words of the project index.

#include <cstdint>
#include <vector>

#include "core/function.h"
#include "core/substring.h"
#include "plugin/completion_entry.h"

class plugin_handler {
public:
    virtual ~plugin_handler() = default;

    // Prefixes are UTF-8; `locations` are the carets in selection order.
    // True when the request is taken: `callback` then runs later on the main
    // thread, never during this call, with the plug-in entries (origin 2),
    // the project-index words (origin 1, weighted) and the plug-ins' flags.
    // False leaves the callback unused.
    virtual bool on_query_completions(substring query_prefix, substring current_prefix,
                                      std::vector<int64_t> const& locations, bool likely,
                                      function<void(completion_data&&) &&>&& callback) = 0;
};
