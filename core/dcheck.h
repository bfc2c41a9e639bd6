#pragma once
// Checks of a structure's invariants that run only in the sanitizer builds
// (CORVANE_DCHECKS=1) and compile to nothing, arguments unevaluated, in the
// default build. `problem` is an expression giving a description of the
// first violation, empty when the structure is sound:
//   CORVANE_DCHECK(check_selection_set(*this));
//
// A full check costs time in proportion to the structure, so after every
// edit it would make long edit sequences quadratic. The amortised form runs
// the check only once per cost / dcheck_budget calls from that place on that
// thread: small structures are checked after every call, large ones often
// enough that each call pays about dcheck_budget units of checking.
//   CORVANE_DCHECK_AMORTISED(pieces.size(), check_change_tracker(*this));

#include <cstdint>
#include <string>

// Prints the problem with the place that found it to standard error and
// aborts; an empty problem does nothing.
void dcheck_report(std::string const& problem, char const* file, int line);

inline constexpr uint64_t dcheck_budget = 4096;

// Counts the calls at one place and says when the next check is due.
class dcheck_sampler {
public:
    bool due(uint64_t cost) {
        if (++calls_ < cost / dcheck_budget) return false;
        calls_ = 0;
        return true;
    }

private:
    uint64_t calls_ = 0;
};

#if CORVANE_DCHECKS
#define CORVANE_DCHECK(problem) dcheck_report((problem), __FILE__, __LINE__)
#define CORVANE_DCHECK_AMORTISED(cost, problem)                                              \
    do {                                                                                     \
        static thread_local dcheck_sampler corvane_dcheck_sampler;                           \
        if (corvane_dcheck_sampler.due(cost)) dcheck_report((problem), __FILE__, __LINE__); \
    } while (0)
#else
// Unevaluated, but the names stay used, so no unused warnings.
#define CORVANE_DCHECK(problem) ((void)sizeof(problem))
#define CORVANE_DCHECK_AMORTISED(cost, problem) ((void)sizeof((void)(cost), (problem)))
#endif
