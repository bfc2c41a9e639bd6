/*
 * Walks depth first from a state, holding the steps so far in current_ and copying them to the
 * caller's list at each consuming transition or Finish. Loop pass counts and sorted conditions
 * follow the path and are undone on the way back, even when a bound stops the walk. Finished
 * visits leave snapshots, against which later arrivals at the same state are compared.
 */
#include "tandril/text/uregex/engine/compiler/regex_paths.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t max_paths_per_state = 4096;
constexpr size_t max_path_walk_work = size_t{1} << 21;
constexpr size_t max_path_steps = 4096;

// Anchors and lookarounds decide at the path's one position whether a
// thread goes on; equal keys decide alike.
bool is_condition(transition_kind k) { return k == transition_kind::Anchor || is_lookahead(k) || is_lookbehind(k); }
uint64_t condition_key(regex_transition const& t) { return uint64_t{static_cast<uint8_t>(t.kind)} << 56 | t.value; }

template <class T>
void insert_sorted(std::vector<T>& v, T x) {
    v.insert(std::upper_bound(v.begin(), v.end(), x), x);
}

template <class T>
void erase_sorted(std::vector<T>& v, T x) {
    v.erase(std::lower_bound(v.begin(), v.end(), x));
}

}  // namespace

regex_path_walker::regex_path_walker(regex_automaton const& a)
    : a_(a), passes_(a.states.size(), 0), seen_(a.states.size(), 0), last_visit_(a.states.size(), no_visit) {}

bool regex_path_walker::paths_of(uint32_t s, regex_path_list* paths) {
    paths_ = paths;
    first_path_ = paths->size();
    // A new stamp makes what earlier calls left in seen_ and last_visit_ stale without clearing
    // either; work_ runs on.
    ++stamp_;
    visits_.clear();
    snapshots_.clear();
    return walk(s);
}

// An iteration that consumed nothing ends its loop: a transition whose
// empty moves came back to a loop start this path has passed already is
// not taken.
bool regex_path_walker::ends_empty_iteration(regex_transition const& t) const {
    for (uint32_t pass : a_.loop_sets[t.loops]) {
        // Pass 11 is loop start 5 reached over its back edge, refused once passes_[5] is above
        // zero; pass 10, the same loop entered from outside, is not.
        if (came_back(pass) && passes_[passed_loop(pass)] > 0) return true;
    }
    return false;
}

void regex_path_walker::count_passes(regex_transition const& t, int by) {
    for (uint32_t pass : a_.loop_sets[t.loops]) {
        uint32_t const loop = passed_loop(pass);
        if (by > 0 && passes_[loop]++ == 0) insert_sorted(loops_, loop);
        if (by < 0 && --passes_[loop] == 0) erase_sorted(loops_, loop);
    }
}

bool regex_path_walker::dominated(uint32_t u) {
    if (seen_[u] != stamp_) return false;
    for (size_t v = last_visit_[u]; v != no_visit; v = visits_[v].previous) {
        visit const& earlier = visits_[v];
        uint64_t const* conditions = snapshots_.data() + earlier.conditions_at;
        uint64_t const* loops = conditions + earlier.conditions;
        work_ += 1 + earlier.conditions + earlier.loops;
        // Both ranges must be sorted. An earlier visit under {A} covers one under {A, B}; one
        // under {A, B} does not cover {A}, since B may have held there and fail here.
        if (std::includes(conditions_.begin(), conditions_.end(), conditions, conditions + earlier.conditions) &&
            std::includes(loops_.begin(), loops_.end(), loops, loops + earlier.loops)) {
            return true;
        }
    }
    return false;
}

void regex_path_walker::record_visit(uint32_t u) {
    // Built before seen_ is stamped, so that a call's first visit ends its chain with no_visit
    // instead of an index from an earlier call.
    visit const v{snapshots_.size(), static_cast<uint32_t>(conditions_.size()), static_cast<uint32_t>(loops_.size()),
                  seen_[u] == stamp_ ? last_visit_[u] : no_visit};
    snapshots_.insert(snapshots_.end(), conditions_.begin(), conditions_.end());
    snapshots_.insert(snapshots_.end(), loops_.begin(), loops_.end());
    visits_.push_back(v);
    seen_[u] = stamp_;
    last_visit_[u] = visits_.size() - 1;
}

bool regex_path_walker::walk(uint32_t u) {
    // Each level of recursion adds one step, so this bounds the stack depth too.
    if (current_.size() > max_path_steps) return false;
    if (dominated(u)) return work_ <= max_path_walk_work;
    for (regex_transition const& t : a_.states[u].transitions) {
        work_ += 1 + a_.loop_sets[t.loops].size();
        if (work_ > max_path_walk_work) return false;
        if (ends_empty_iteration(t)) continue;
        if (consumes(t.kind) || t.kind == transition_kind::Finish) {
            // Copying the path is work too: long paths times many would
            // otherwise hold gigabytes.
            work_ += current_.size();
            if (paths_->size() - first_path_ >= max_paths_per_state || work_ > max_path_walk_work) return false;
            paths_->add(current_, t);
            continue;
        }
        current_.push_back(t);
        // Stores, anchors and look-behinds go in front of a trailing lookahead.
        size_t const n = current_.size();
        bool const swapped = n >= 2 && is_lookahead(current_[n - 2].kind) &&
                             (t.kind == transition_kind::Store || t.kind == transition_kind::Anchor ||
                              is_lookbehind(t.kind));
        // With Store, Lookahead on the path, an Anchor gives Store, Anchor, Lookahead; the
        // lookahead is last again, so the next such step also passes it.
        if (swapped) std::swap(current_[n - 2], current_[n - 1]);
        count_passes(t, 1);
        if (is_condition(t.kind)) insert_sorted(conditions_, condition_key(t));
        bool const ok = walk(rep(t.target));
        if (is_condition(t.kind)) erase_sorted(conditions_, condition_key(t));
        count_passes(t, -1);
        // Swapped back before pop_back, which would otherwise drop the lookahead and keep t.
        if (swapped) std::swap(current_[n - 2], current_[n - 1]);
        current_.pop_back();
        if (!ok) return false;
    }
    // Recorded only after the last transition, so a state still being walked cannot cover a second
    // arrival at itself.
    record_visit(u);
    return true;
}
