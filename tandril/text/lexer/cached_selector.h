#pragma once
// cached_selector: a scope selector with a per-scope-id cache of its answers,
// so that a scan over many runs tests the selector once per distinct scope.
// Scope ids are dense per scope-name table: a holder whose scopes come from
// another table (a new syntax) empties the cache first.

#include <cstdint>
#include <string>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/lexer/scope_answers.h"
#include "tandril/text/lexer/scope_name.h"

class cached_selector {
public:
    // Matches nothing until parsed.
    cached_selector() = default;
    cached_selector(cached_selector const&) = delete;
    cached_selector& operator=(cached_selector const&) = delete;

    // Replaces the selector and forgets the cached answers.
    void parse(substring text) {
        selector_text = text.str();
        atoms.clear();
        selector = compile_selector(substring(selector_text), &atoms);
        clear_cache();
    }
    void clear_cache() { answers.clear(); }
    std::string const& text() const { return selector_text; }

    // A null scope is tested as the empty scope, uncached.
    bool match(ScopeName const* scope) {
        if (!scope) return selector.match(nullptr);
        return answers.get(scope, [this](ScopeName const* s) -> uint8_t { return selector.match(s); });
    }

private:
    std::string selector_text;
    string_table atoms;
    CompiledSelector selector;
    scope_answers<uint8_t, 255> answers;
};
