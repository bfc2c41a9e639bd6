#pragma once
// The events about one view (or window) that its plug-in handler (or the
// plug-in loader) sends: to each running and online runner, the Python 3.3 runner first, each reply
// awaited before the next send. A runner that is not reachable adds
// nothing to the answer.

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "plugin/plugin_handler.h"

// Events 7 to 32: the view's, buffer's or window's id alone; the replies
// are dropped.
void plugin_on_view_event(uint32_t event_id, uint32_t id);
// Event 33: the first rewrite with a non-empty name wins.
rewritten_command plugin_on_text_command(uint32_t view_id, std::string const& name, value const& args);
// Event 35.
void plugin_on_post_text_command(uint32_t view_id, std::string const& name, value const& args);
// Event 34: as event 33, for a window's command.
rewritten_command plugin_on_window_command(uint32_t window_id, std::string const& name, value const& args);
// Event 36.
void plugin_on_post_window_command(uint32_t window_id, std::string const& name, value const& args);
// Event 37: true at the first runner that answers true.
bool plugin_on_query_context(uint32_t view_id, std::string const& key, int32_t op, value const& operand,
                             bool match_all);
// Event 38: each runner acknowledges; its completions come later by
// request 197.
void plugin_on_query_completions(uint32_t view_id, uint32_t query, std::string const& prefix,
                                 std::vector<int64_t> const& locations);
// Event 39.
void plugin_on_hover(uint32_t view_id, int64_t point, int32_t zone);
