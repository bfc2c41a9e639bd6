#pragma once
// Reads the pattern list of one context of a syntax file: meta entries into
// the context, every other entry into a PatternDefinition (match or
// include, with its action, targets, captures and "with_prototype" list).
// The first refusal ends the read; its file is the entry's source.

#include <optional>
#include <unordered_set>
#include <vector>

#include "core/string_table.h"
#include "core/value.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_definition.h"

// The branch point names of all contexts of one definition.
using branch_point_set = std::unordered_set<uint16_t>;

// `context` receives the meta entries; it is null for a "with_prototype"
// list, which may hold none. `default_source` is the file of entries
// without a "__source__" key.
std::optional<parse_error> read_context_entries(uint16_t default_source, value const& entries,
                                                std::vector<PatternDefinition>* patterns, ContextDefinition* context,
                                                branch_point_set* branch_points, string_table* table);

// "pop" given with an action: true is 1, a number its truncated count,
// which must be at least 1; other values leave the count alone.
std::optional<parse_error> read_pop(value const& entry, PatternDefinition* pattern, string_table const& table);

// A "captures" map: group number (the key's leading decimal number, read as
// atoi does) to scope. Errors sit at `entry`, in `file`.
parse_result<std::vector<LocatedString>> read_captures(value const& entry, value const& captures, substring file,
                                                       string_table* table);
