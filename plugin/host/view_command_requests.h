#pragma once
// The view requests that run a command on a view and read the commands of
// its buffer's undo history.

#include <cstdint>
#include <string>
#include <tuple>

#include "core/value.h"

// Runs the command when it is found and enabled, with an empty context;
// logs it first while command logging is on. Always 0.
int32_t api_view_run_command(uint32_t view_id, std::string const& name, value const& args);
// The undo-history entry at the index (0 the newest; with the flag only
// those that changed the text): name, arguments and repeat count, or
// ("", null, 0) when there is none.
std::tuple<std::string, value, int32_t> api_view_command_history(uint32_t view_id, int32_t index,
                                                                 bool modifying_only);
