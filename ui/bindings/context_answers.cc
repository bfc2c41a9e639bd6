/*
 * Both comparisons reduce to one bool, whether the operand equals the computed value, and end in
 * compare_sameness, which alone reads the operator.
 */
#include "ui/bindings/context_answers.h"

bool compare_context_value(context_query const& query, value const& computed) {
    return compare_sameness(query, query.operand == computed);
}

bool compare_bool(context_query const& query, bool actual) {
    return compare_context_value(query, value::make_bool(actual));
}

bool compare_sameness(context_query const& query, bool same) {
    if (query.op == context_equal) return same;
    if (query.op == context_not_equal) return !same;
    return false;
}
