/*
 * Builds the starting scope aliases from a fixed table of name pairs.
 */
#include "tandril/text/syntax/color_scheme_data.h"

std::vector<ScopeAlias> initial_scope_aliases() {
    std::pair<char const*, char const*> const names[] = {
        {"keyword.declaration.function", "storage.type.function"},
        {"keyword.declaration.class", "storage.type.class"},
        {"keyword.declaration", "storage.type"},
        {"constant.numeric.suffix", "storage.type.numeric"},
        {"meta.mapping.key.yaml string.unquoted", "entity.name.tag.yaml"},
    };
    // The list is returned by value, so each caller gets its own `defined` and `copied` flags,
    // both false, and an empty `rule` to fill in.
    std::vector<ScopeAlias> aliases;
    for (auto const& [newer, older] : names) {
        ScopeAlias alias;
        alias.new_scope = newer;
        alias.old_scope = older;
        aliases.push_back(std::move(alias));
    }
    return aliases;
}
