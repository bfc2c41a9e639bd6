#pragma once
// Whether a snippet's selector applies to one scope, each distinct selector
// scored once per lookup: many snippets share a selector. An empty selector
// applies everywhere.

#include <map>
#include <string_view>

#include "core/substring.h"

class snippet_selector_cache {
public:
    explicit snippet_selector_cache(substring scope) : scope(scope) {}
    bool operator()(substring selector);

private:
    substring const scope;
    std::map<std::string_view, bool> known;
};
