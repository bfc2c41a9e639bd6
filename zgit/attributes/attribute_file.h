#pragma once
// The lines of one attributes file: rules (a path pattern and what it sets)
// and, where allowed, "[attr]" macro definitions.

#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "zgit/attributes/attribute_settings.h"
#include "zgit/patterns/path_pattern.h"

namespace zgit {

// Longer lines are skipped, as git skips them.
constexpr size_t longest_attribute_line = 2047;

struct attribute_rule {
    path_pattern_view pattern;  // text in the store's arena
    attribute_settings settings;
};

struct attribute_file_target {
    std::vector<attribute_rule>* rules;
    // Macros looked up by the rules; new ones are defined here when allowed.
    std::vector<attribute_macro>* macros;
    bool macros_allowed;
};

// Patterns are relative to `folder` (relative to the work tree, empty for the
// top) and compiled case-insensitively when asked. Rules that set nothing,
// negated patterns (git refuses them) and lines with an invalid token are
// dropped.
void parse_attributes(substring text, substring folder, bool ignore_case, memory_arena* arena,
                      attribute_file_target const& target);

}  // namespace zgit
