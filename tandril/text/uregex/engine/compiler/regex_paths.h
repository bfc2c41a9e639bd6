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

class regex_path_list;

// One path of a regex_path_list, read through the list by index: it stays
// valid while later walks add paths. Steps are handed out by value.
class regex_path {
public:
    regex_path(regex_path_list const* list, uint32_t begin, uint32_t end) : list_(list), begin_(begin), end_(end) {}
    size_t size() const { return end_ - begin_; }
    regex_transition operator[](size_t i) const;
    regex_transition back() const { return (*this)[size() - 1]; }

private:
    regex_path_list const* list_;
    uint32_t begin_;
    uint32_t end_;
};

// Paths end to end in one list: a large pattern has a path or more per
// state, which would otherwise each take memory of their own.
class regex_path_list {
public:
    size_t size() const { return ends_.size(); }
    regex_path operator[](size_t i) const { return regex_path(this, i ? ends_[i - 1] : 0, ends_[i]); }
    // A path of `steps` and then `last`.
    void add(std::vector<regex_transition> const& steps, regex_transition const& last) {
        steps_.insert(steps_.end(), steps.begin(), steps.end());
        steps_.push_back(last);
        ends_.push_back(static_cast<uint32_t>(steps_.size()));
    }

private:
    friend class regex_path;
    std::vector<regex_transition> steps_;
    std::vector<uint32_t> ends_;
};

inline regex_transition regex_path::operator[](size_t i) const { return list_->steps_[begin_ + i]; }

class regex_path_walker {
public:
    explicit regex_path_walker(regex_automaton const& a);

    // Adds the paths of state s in order to *paths; false when they pass the
    // walker's bounds, which hold for all calls together.
    bool paths_of(uint32_t s, regex_path_list* paths);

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
    regex_path_list* paths_ = nullptr;
    size_t first_path_ = 0;  // the call's first path in *paths_
    std::vector<regex_transition> current_;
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
