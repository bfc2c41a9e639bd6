/*
 * Parses each distinct selector text once and returns the same pointer for it afterwards. The
 * pointers lead into the cache's arena, so they must not outlive the cache.
 */
#include "tandril/text/token/storage/selector_cache.h"

#include <string_view>

ScopeSelector const* selector_cache::parsed(substring text) {
    // The view lets the lookup run without building a string; only a miss copies the text.
    std::string_view const key(text.begin, text.length());
    auto found = selectors.find(key);
    if (found != selectors.end()) return found->second;
    ScopeSelector const* selector = parse_selector(text, &arena, &atoms);
    selectors.emplace(std::string(key), selector);
    return selector;
}

std::string check_selector_cache(selector_cache const& cache) {
    for (auto const& [text, selector] : cache.selectors) {
        if (!selector) return "cached selector \"" + text + "\" is missing";
        if (selector->depth > max_selector_depth) return "cached selector \"" + text + "\" is nested too deeply";
    }
    return {};
}
