#pragma once
// pattern_outline: what a load checks of a pattern before its context is
// built, from its linked record or from the linker that has yet to make it:
// its action, its regex with the options the engines get it with, its
// branch point and an embed's escape.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tandril/text/lexer/linked_context.h"
#include "tandril/text/lexer/pattern_regex_set.h"

struct pattern_outline {
    PatternAction action = action_none;
    char const* match = "";
    char const* escape = "";
    uint32_t branch_point = 0;  // branch and fail only
    regex_list_entry options;   // without its text
};

// A pattern's regex list entry without the text, from its action, how many
// groups it scopes from group 1 on, and whether its scope names groups.
regex_list_entry pattern_regex_options(PatternAction action, size_t scoped_groups, bool scope_names_groups);

// The outline of each of the context's patterns, linked or not, into `out`.
void outline_patterns(LinkedContext const& context, std::vector<pattern_outline>* out);

// Whether a pop among the outlines refers back to the texts that entered
// its context.
bool pops_refer_back(std::vector<pattern_outline> const& outlines);

// The outline's regex list entry, a pop's regex filled with no texts when
// `filled` (as the root's are, with back references: nothing entered it).
regex_list_entry outline_regex_entry(pattern_outline const& outline, bool filled);

// The regex list of the root context's build, from its outlines.
regex_list root_regex_list(std::vector<pattern_outline> const& outlines);
