#pragma once
// Reads one JSON colour scheme file on top of what earlier layers read:
// globals (or "defaults"), variables and rules, and marks the scope aliases
// its rules define or copy.

#include <optional>
#include <vector>

#include "core/resource_loader.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/syntax/color_scheme_data.h"

// Empty on success.
std::optional<parse_error> read_scheme_json(resource_loader* loader, substring path, ColorSchemeData* data,
                                            std::vector<ScopeAlias>* aliases);
