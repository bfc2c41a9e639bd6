#pragma once
// SelectorSet: a set of scope selectors asked about one scope at a time.
// Callers that classify many runs cache the answers per scope id, so the
// set itself need not.

#include "tandril/text/lexer/scope_name.h"

class SelectorSet {
public:
    virtual ~SelectorSet() = default;
    // The index of the best-scoring selector matching the scope; -1 when none.
    virtual int best_match(ScopeName const* scope) const = 0;
    // Whether any selector of the set matches the scope.
    virtual bool matches(ScopeName const* scope) const = 0;
};
