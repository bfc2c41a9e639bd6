#include "tandril/text/lexer/pattern_outline.h"

#include <cstring>

regex_list_entry pattern_regex_options(PatternAction action, size_t scoped_groups, bool scope_names_groups) {
    regex_list_entry entry;
    entry.flag = action == action_none ? 1 : 0;
    entry.capture_limit = action == action_none ? static_cast<int32_t>(scoped_groups) : -1;
    // The groups a scope name refers to are recorded as well.
    if (scope_names_groups) entry.capture_limit = -1;
    return entry;
}

void outline_patterns(LinkedContext const& context, std::vector<pattern_outline>* out) {
    out->clear();
    if (context.patterns_pending) {
        context.linker->outline(context, out);
        return;
    }
    out->reserve(context.patterns.size());
    for (LinkedPattern const& pattern : context.patterns)
        out->push_back({pattern.action, pattern.match, pattern.escape, pattern.branch_point,
                        pattern_regex_options(pattern.action, pattern.captures.size(), std::strchr(pattern.scope, '$'))});
}
