/*
 * Turns a context's patterns into the regex entries its set is built from: outline_patterns
 * gathers the outlines, from the linked records or from the linker, and root_regex_list turns them
 * into a list in the same order.
 */
#include "tandril/text/lexer/pattern_outline.h"

#include <cstring>

#include "tandril/text/lexer/back_reference_text.h"
#include "tandril/text/uregex/back_references.h"

regex_list_entry pattern_regex_options(PatternAction action, size_t scoped_groups, bool scope_names_groups) {
    regex_list_entry entry;
    // Flag 1 makes the engines refuse empty matches, so a plain `x*` cannot match nothing before
    // `abc`; patterns that change the stack may match empty.
    entry.flag = action == action_none ? 1 : 0;
    entry.capture_limit = action == action_none ? static_cast<int32_t>(scoped_groups) : -1;
    // The groups a scope name refers to are recorded as well.
    if (scope_names_groups) entry.capture_limit = -1;
    return entry;
}

void outline_patterns(LinkedContext const& context, std::vector<pattern_outline>* out) {
    out->clear();
    // While patterns are pending, context.patterns is not read; the linker fills the emptied
    // vector instead.
    if (context.patterns_pending) {
        context.linker->outline(context, out);
        return;
    }
    out->reserve(context.patterns.size());
    for (LinkedPattern const& pattern : context.patterns)
        out->push_back({pattern.action, pattern.match, pattern.escape, pattern.branch_point,
                        pattern_regex_options(pattern.action, pattern.captures.size(), std::strchr(pattern.scope, '$'))});
}

bool pops_refer_back(std::vector<pattern_outline> const& outlines) {
    for (pattern_outline const& outline : outlines)
        if (outline.action == action_pop && has_back_reference(substring(outline.match))) return true;
    return false;
}

regex_list_entry outline_regex_entry(pattern_outline const& outline, bool filled) {
    regex_list_entry entry = outline.options;
    entry.text = filled && outline.action == action_pop ? fill_back_references(outline.match, {}) : outline.match;
    return entry;
}

regex_list root_regex_list(std::vector<pattern_outline> const& outlines) {
    // One pop with a back reference has every pop's regex filled, even those without one.
    bool const filled = pops_refer_back(outlines);
    regex_list list;
    list.reserve(outlines.size());
    // Order matters: search_patterns reports a winner by its index here, and the lower index wins
    // equal starts.
    for (pattern_outline const& outline : outlines) list.push_back(outline_regex_entry(outline, filled));
    return list;
}
