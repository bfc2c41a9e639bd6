#include "tandril/text/view/snippet_selector_cache.h"

#include "tandril/text/lexer/scope_selector.h"

bool snippet_selector_cache::operator()(substring selector) {
    if (selector.empty()) return true;
    std::string_view const key(selector.begin, selector.length());
    auto [entry, added] = known.try_emplace(key, false);
    if (added) entry->second = score_selector(selector, scope) != 0;
    return entry->second;
}
