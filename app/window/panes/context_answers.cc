/*
 * Answers context queries by sameness: equal returns it, not-equal returns its opposite, and other
 * operators give false.
 */
#include "app/window/panes/context_answers.h"

bool compare_bool(context_query const& query, bool actual) {
    return compare_sameness(query, query.operand == value::make_bool(actual));
}

bool compare_sameness(context_query const& query, bool same) {
    if (query.op == context_equal) return same;
    if (query.op == context_not_equal) return !same;
    return false;
}
