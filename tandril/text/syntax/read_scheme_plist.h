#pragma once
// Reads a colour scheme in the property-list format: the entry without a
// "scope" holds the globals (camelCase keys become snake_case), every
// other entry is a rule.

#include <optional>

#include "core/resource_loader.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/syntax/color_scheme_data.h"

// Empty on success.
std::optional<parse_error> read_scheme_plist(resource_loader* loader, substring path, ColorSchemeData* data);

// lineHighlight -> line_highlight: each capital letter becomes "_" and its
// lower-case letter.
std::string snake_case_key(substring key);
