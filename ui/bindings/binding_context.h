#pragma once
// One context record of a key or mouse binding, owning its key and operand;
// asked of the controls as a context query.

#include <string>

#include "core/value.h"
#include "ui/control/messages.h"

enum context_operator : int {
    context_equal = 0,
    context_not_equal = 1,
    context_regex_match = 2,
    context_not_regex_match = 3,
    context_regex_contains = 4,
    context_not_regex_contains = 5,
};

struct binding_context {
    std::string key;
    int op = context_equal;
    value operand;
    bool match_all = false;

    context_query query() const { return {substring(key), op, operand, match_all}; }

    friend bool operator==(binding_context const& a, binding_context const& b) {
        return a.key == b.key && a.op == b.op && a.match_all == b.match_all && a.operand == b.operand;
    }
};
