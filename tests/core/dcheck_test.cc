#include "core/dcheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sanitizer builds stop at a broken invariant; the default build never
// even evaluates the check.
TEST(dcheck, a_problem_stops_the_sanitizer_builds_and_costs_nothing_elsewhere) {
    int evaluated = 0;
    auto problem = [&evaluated](char const* text) {
        ++evaluated;
        return std::string(text);
    };
#if CORVANE_DCHECKS
    CORVANE_DCHECK(problem(""));
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(CORVANE_DCHECK(problem("red root")), "invariant broken: red root");
#else
    CORVANE_DCHECK(problem("red root"));
    CORVANE_DCHECK_AMORTISED(1, problem("red root"));
    EXPECT_EQ(evaluated, 0);
#endif
}

// A check of cost c is due once every c / dcheck_budget calls, and on every
// call while that is at most one.
TEST(dcheck, the_sampler_spreads_a_check_over_its_cost) {
    struct case_t {
        uint64_t cost;
        int due_in_twelve;
    };
    for (case_t const c : {case_t{0, 12}, case_t{dcheck_budget, 12}, case_t{3 * dcheck_budget, 4},
                           case_t{5 * dcheck_budget + 1, 2}, case_t{100 * dcheck_budget, 0}}) {
        dcheck_sampler sampler;
        int due = 0;
        for (int i = 0; i < 12; ++i) due += sampler.due(c.cost);
        EXPECT_EQ(due, c.due_in_twelve) << c.cost;
    }
}

}  // namespace
