#pragma once
// One context record of a key or mouse binding, owning its key and operand;
// asked of the controls as a context query.

#include <string>

#include "core/value.h"
#include "ui/control/messages.h"

struct binding_context {
    std::string key;
    int op = 0;  // 0 equal, 1 not equal
    value operand;

    context_query query() const { return {substring(key), op, operand}; }
};
