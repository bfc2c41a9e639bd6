#pragma once
// The paths of a state for the code layout: every way from the state over
// stores, anchors and lookaheads to a consuming transition or a Finish, in
// the order a backtracking engine would try them (after remove_empty_moves
// and merge_neighbours).
//
// A path does not come back over a loop's back edge to a loop start it has
// passed: an iteration that consumed nothing ends its loop. A path that
// reaches a state after a finished visit of it, with no fewer conditions
// (anchors and lookaheads) and loop passes, is left out: whatever it could
// lead to, the earlier visit led to first, under fewer conditions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tandril/text/uregex/engine/compiler/regex_automaton.h"

using regex_path = std::vector<regex_transition>;

class regex_path_walker {
public:
    explicit regex_path_walker(regex_automaton const& a);

    // The paths of state s in order; false when they pass the walker's
    // bounds, which hold for all calls together.
    bool paths_of(uint32_t s, std::vector<regex_path>* paths);

private:
    struct visit {
        size_t conditions_at;  // in snapshots_: the conditions, then the loops passed
        uint32_t conditions;
        uint32_t loops;
        size_t previous;  // the state's visit before, or no_visit
    };
    static constexpr size_t no_visit = SIZE_MAX;

    uint32_t rep(uint32_t s) const { return a_.representative.empty() ? s : a_.representative[s]; }
    bool ends_empty_iteration(regex_transition const& t) const;
    void count_passes(regex_transition const& t, int by);
    bool dominated(uint32_t u);
    void record_visit(uint32_t u);
    bool walk(uint32_t u);

    regex_automaton const& a_;
    std::vector<regex_path>* paths_ = nullptr;
    regex_path current_;
    std::vector<uint32_t> passes_;       // per loop start, the current path's passes of it
    std::vector<uint32_t> loops_;        // the loop starts passed, sorted
    std::vector<uint64_t> conditions_;   // anchors and lookaheads of the current path, sorted
    std::vector<uint64_t> snapshots_;    // conditions and loops of finished visits
    std::vector<visit> visits_;
    std::vector<uint32_t> seen_;         // the call's stamp where a state has visits
    std::vector<size_t> last_visit_;
    uint32_t stamp_ = 0;
    size_t work_ = 0;
};
