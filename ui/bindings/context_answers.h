#pragma once
// Answers of key-binding contexts that compare what a control computed with
// the query's operand, for equal or not_equal; every other operator answers
// false.

#include "ui/bindings/binding_context.h"

bool compare_context_value(context_query const& query, value const& computed);
bool compare_bool(context_query const& query, bool actual);
// For a test of "is the same": equal answers `same`, not_equal the opposite.
bool compare_sameness(context_query const& query, bool same);
