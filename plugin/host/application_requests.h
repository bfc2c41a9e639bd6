#pragma once
// The application requests of plug-ins that need no view: log text,
// timers, commands, variable expansion and selector scores.

#include <cstdint>
#include <map>
#include <string>

#include "core/value.h"
#include "plugin/transport/api_records.h"

// The text goes to the log as it is: no line header, no line break added.
void api_log_message(std::string const& text);
// After the delay, on the main thread: the runner of `version` calls the
// object (event 64) and then lets it go (event 47). A timer still pending
// when the editor stops sends neither.
void api_set_timeout(int version, plugin_api::object_id callback, int32_t delay_ms);
// Runs the command as a menu item would, with the "event" member of the
// modifier keys added; 0 whether or not anything ran.
int32_t api_run_command(std::string const& name, value const& args);
// A copy with the variables expanded in every string, however deep.
value api_expand_variables(value const& v, std::map<std::string, std::string> const& variables);
uint64_t api_score_selector(std::string const& scope, std::string const& selector);
