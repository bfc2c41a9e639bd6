#pragma once
// CompiledSelector: a scope selector compiled for quick yes/no tests.

#include "tandril/text/lexer/scope_name.h"

class CompiledSelector {
public:
    virtual ~CompiledSelector() = default;
    virtual bool match(ScopeName const* scope) const = 0;
};
