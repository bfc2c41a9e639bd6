/*
 * Checks the state between edits and returns the first broken rule as text, or an empty string
 * when every rule holds.
 */
#include "tandril/text/token/storage/relex_state.h"

std::string check_relex_state(relex_state const& state) {
    std::string problem = check_relex_point_set(state.points);
    if (!problem.empty()) return problem;
    if (state.waiting.waiting) return "old runs left waiting for their replacement";
    // Beginning at -1 lets the first run start at 0, while two runs at one offset are refused.
    int64_t previous = -1;
    for (replaced_run const& r : state.replaced) {
        if (!r.run) return "replaced run missing";
        if (r.start <= previous || r.start >= state.replaced_length)
            return "replaced runs out of order or past their length";
        previous = r.start;
    }
    return {};
}
