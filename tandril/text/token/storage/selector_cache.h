#pragma once
// selector_cache: the scope selectors a storage was asked about, parsed once
// per selector text into an arena with the atom table they are scored with.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/memory_arena.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/lexer/scope_selector.h"

class selector_cache {
public:
    // The parsed selector of the text, parsing it on first use; never null.
    ScopeSelector const* parsed(substring text);
    // The selector's score against the scope; a null scope is the empty one.
    uint64_t score(ScopeSelector const* selector, ScopeName const* scope) const {
        return score_parsed_selector(selector, scope ? scope->text() : substring(), atoms);
    }
    bool matches(ScopeSelector const* selector, ScopeName const* scope) const { return score(selector, scope) != 0; }
    unsigned long size() const { return selectors.size(); }

private:
    // Atoms of the cached selectors, which live in arena.
    string_table atoms;
    memory_arena arena{4096};
    std::map<std::string, ScopeSelector const*, std::less<>> selectors;

    friend std::string check_selector_cache(selector_cache const& cache);
};

// Every cached selector is there and no deeper than a parse allows; empty
// when all hold.
std::string check_selector_cache(selector_cache const& cache);
