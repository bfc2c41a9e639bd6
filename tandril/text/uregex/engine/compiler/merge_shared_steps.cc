/*
 * Joins equal steps that leave one state, so that alternatives with a common beginning share a
 * thread until they differ. From the start state, a worklist takes a state's transitions in order
 * and replaces each group of equal ones by a single step into a merged state, which holds the
 * transitions of all their targets; that state joins the worklist in turn. For "abc|abd" the a
 * steps join, then the b steps, while c and d stay apart. List order is thread priority, so a step
 * moves ahead of others only when their reaches do not meet. Past the bounds, the remaining steps
 * stay as they were.
 */
#include "tandril/text/uregex/engine/compiler/merge_shared_steps.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// A walk that would need more states than this gives up as unknown, which refuses a move and never
// permits one.
constexpr size_t max_reach_visits = 256;
constexpr size_t max_made_states = 1024;
constexpr size_t max_merge_work = size_t{1} << 18;  // transitions looked at between steps, over all states

// What the paths through one transition may do at the character where
// they stand: the characters their consuming steps take (below 128 as
// bits, the steps that may take others kept whole), and whether one
// finishes there.
struct reach {
    uint32_t ascii[4] = {0, 0, 0, 0};
    std::vector<regex_transition> wide;
    bool finishes = false;
    bool unknown = false;  // too far to follow: meets everything
};

// A group is replaced by its first transition with a new target, so a step with loops set stays
// alone: the loops of the other members would be lost.
bool mergeable(regex_transition const& t) {
    if (t.loops != 0) return false;
    switch (t.kind) {
        case transition_kind::Char:
        case transition_kind::Any:
        case transition_kind::AnyExceptNewline:
        case transition_kind::Class:
        case transition_kind::Store:
        case transition_kind::Anchor:
        case transition_kind::Lookbehind:
        case transition_kind::NegativeLookbehind: return true;
        default: return false;
    }
}

bool is_empty(CharClass const& c) {
    return !(c.ascii[0] | c.ascii[1] | c.ascii[2] | c.ascii[3]) && c.categories == 0 && c.ranges.empty();
}

// States below built_ belong to the automaton as it came in. Merged state built_ + i has its parts
// in parts_[i], so a_.states and parts_ must grow together, as they do in state_of.
class step_merger {
public:
    step_merger(regex_automaton& a, RegexCompileCache const& cache)
        : a_(a), cache_(cache), built_(static_cast<uint32_t>(a.states.size())) {
        // Copies into merged states draw on this budget, so 30 transitions at the start allow at
        // most 30 copied ones.
        for (regex_state const& s : a.states) transitions_left_ += s.transitions.size();
    }

    // Visits the start state and the merged states made on the way; a state reached only by
    // unshared steps keeps its list untouched.
    void run(uint32_t start) {
        pending_.push_back(start);
        while (!pending_.empty()) {
            uint32_t const s = pending_.back();
            pending_.pop_back();
            merge(s);
        }
    }

private:
    // The states of the automaton as built that a state stands for, each
    // once: a later copy of a part would only follow the first.
    void add_parts(uint32_t s, std::vector<uint32_t>* parts) const {
        auto add = [&](uint32_t p) {
            if (std::find(parts->begin(), parts->end(), p) == parts->end()) parts->push_back(p);
        };
        // A merged state is flattened into its parts, so the keys of made_ name built states
        // alone: one made of 1 and 3, joined with 5, gives 1, 3, 5.
        if (s < built_) return add(s);
        for (uint32_t p : parts_[s - built_]) add(p);
    }

    // The merged state of the parts, made when first asked for; false past
    // the bound.
    bool state_of(std::vector<uint32_t> const& parts, uint32_t* state) {
        if (parts.size() == 1) {
            *state = parts[0];
            return true;
        }
        // The order of the parts is in the key, as 1, 3 and 3, 1 rank their threads differently.
        // Finding a state again is also what closes a loop instead of unrolling it.
        auto const found = made_.find(parts);
        if (found != made_.end()) {
            *state = found->second;
            return true;
        }
        size_t transitions = 0;
        for (uint32_t p : parts) transitions += a_.states[p].transitions.size();
        // Merging a loop with what follows it makes states as a subset
        // construction does: the code may grow to twice its size, no more.
        if (parts_.size() >= std::min<size_t>(max_made_states, built_) || transitions > transitions_left_) return false;
        transitions_left_ -= transitions;
        *state = static_cast<uint32_t>(a_.states.size());
        a_.states.emplace_back();
        // Taken after emplace_back, which may move the states and leave earlier references
        // dangling.
        transition_list& list = a_.states[*state].transitions;
        // Appending in part order keeps the threads of the first alternative ahead of those of the
        // next.
        for (uint32_t p : parts) {
            transition_list const& from = a_.states[p].transitions;
            list.append(from.begin(), from.end());
        }
        parts_.push_back(parts);
        made_.emplace(parts, *state);
        pending_.push_back(*state);
        return true;
    }

    void add_consumed(reach& r, regex_transition const& t) const {
        if (t.kind == transition_kind::Char && t.value < 128) {
            // For 'a', 97, this is bit 1 of word 3.
            r.ascii[t.value >> 5] |= uint32_t{1} << (t.value & 31);
            return;
        }
        if (t.kind == transition_kind::Class) {
            CharClass const* c = cache_.find_class(t.value);
            if (!c) {
                r.unknown = true;
                return;
            }
            for (int w = 0; w < 4; ++w) r.ascii[w] |= c->ascii[w];
            if (c->categories == 0 && c->ranges.empty()) return;
        } else if (t.kind != transition_kind::Char) {
            // The newline is set for AnyExceptNewline too; counting too much can only refuse a
            // merge.
            for (uint32_t& w : r.ascii) w = ~0u;
        }
        r.wide.push_back(t);
    }

    // Follows steps that consume nothing until a consuming step or a Finish. Anchors, lookarounds
    // and stores count as passed, so the result may hold more than a real thread could take, but
    // not less.
    reach reach_of(regex_transition const& first) {
        reach r;
        std::vector<uint32_t> stack, seen;
        auto take = [&](regex_transition const& t) {
            if (consumes(t.kind)) {
                add_consumed(r, t);
            } else if (t.kind == transition_kind::Finish) {
                r.finishes = true;
            } else {
                stack.push_back(t.target);
            }
        };
        take(first);
        while (!stack.empty() && !r.unknown) {
            uint32_t const u = stack.back();
            stack.pop_back();
            // Empty loops end here, as a state is expanded once.
            if (std::find(seen.begin(), seen.end(), u) != seen.end()) continue;
            if (seen.size() == max_reach_visits) {
                r.unknown = true;
                break;
            }
            seen.push_back(u);
            work_ += a_.states[u].transitions.size();
            for (regex_transition const& t : a_.states[u].transitions) take(t);
        }
        return r;
    }

    // Whether some code point of 128 or more is taken by both steps.
    bool wide_overlap(regex_transition const& x, regex_transition const& y) {
        if (x.kind == transition_kind::Any || x.kind == transition_kind::AnyExceptNewline ||
            y.kind == transition_kind::Any || y.kind == transition_kind::AnyExceptNewline)
            return true;
        if (x.kind == transition_kind::Char && y.kind == transition_kind::Char) return x.value == y.value;
        if (x.kind == transition_kind::Char || y.kind == transition_kind::Char) {
            regex_transition const& c = x.kind == transition_kind::Char ? x : y;
            regex_transition const& k = x.kind == transition_kind::Char ? y : x;
            CharClass const* set = cache_.find_class(k.value);
            return !set || set->contains(static_cast<uint32_t>(c.value));
        }
        // The smaller key goes first, so one entry answers for both orders of a pair.
        auto const key = std::minmax(x.value, y.value);
        auto const found = overlaps_.find(key);
        if (found != overlaps_.end()) return found->second;
        CharClass const* a = cache_.find_class(x.value);
        CharClass const* b = cache_.find_class(y.value);
        bool overlap = true;
        if (a && b) {
            CharClass both = class_intersection(*a, *b);
            // ASCII was already compared through the bit words in meet; left in, it would report
            // an overlap that is not above 127.
            both.ascii[0] = both.ascii[1] = both.ascii[2] = both.ascii[3] = 0;
            overlap = !is_empty(both);
        }
        overlaps_.emplace(key, overlap);
        return overlap;
    }

    // Whether the threads of `later`, put before those of `between`, could
    // change which thread goes on or finishes first.
    bool meet(reach const& between, reach const& later) {
        // A finish on either side counts as a meeting whatever the characters are, since the order
        // decides which match wins.
        if (between.unknown || later.unknown || between.finishes || later.finishes) return true;
        for (int w = 0; w < 4; ++w)
            if (between.ascii[w] & later.ascii[w]) return true;
        for (regex_transition const& x : between.wide)
            for (regex_transition const& y : later.wide)
                if (wide_overlap(x, y)) return true;
        return false;
    }

    // Rebuilds the list of s, each group standing at the place of its first member. With a to 1, b
    // to 2, a to 3, the second a may pass b, giving a to the merged state of 1 and 3, then b to 2.
    // Were the middle step Any, it would take 'a' as well, and all three would stay.
    void merge(uint32_t s) {
        // A copy, because state_of adds states and may move the lists.
        transition_list const list = a_.states[s].transitions;
        size_t const n = list.size();
        std::vector<reach> reaches(n);
        std::vector<bool> reached(n, false), taken(n, false), in_group(n, false);
        // Worked out on first use, so neighbouring equal steps, with nothing between them, cost no
        // walk.
        auto reach_at = [&](size_t i) -> reach const& {
            if (!reached[i]) {
                reaches[i] = reach_of(list[i]);
                reached[i] = true;
            }
            return reaches[i];
        };
        transition_list out;
        std::vector<size_t> group;
        for (size_t i = 0; i < n; ++i) {
            if (taken[i]) continue;
            regex_transition t = list[i];
            group.assign(1, i);
            for (size_t j = i + 1; j < n && mergeable(t) && work_ < max_merge_work; ++j) {
                if (taken[j] || list[j].kind != t.kind || list[j].value != t.value || !mergeable(list[j])) continue;
                // The transitions between that stay behind must not meet it.
                bool passes = true;
                work_ += j - i;
                // Transitions already taken or in this group move ahead as well, so j does not
                // overtake them.
                for (size_t k = i + 1; k < j && passes; ++k)
                    if (!taken[k] && !in_group[k]) passes = !meet(reach_at(k), reach_at(j));
                if (!passes) continue;
                group.push_back(j);
                in_group[j] = true;
            }
            for (size_t g : group) in_group[g] = false;
            if (group.size() > 1) {
                std::vector<uint32_t> parts;
                for (size_t g : group) add_parts(list[g].target, &parts);
                uint32_t target = 0;
                // On failure nothing is marked taken: t goes out with its own target, and the
                // other members get their own turn later in the loop.
                if (state_of(parts, &target)) {
                    for (size_t g : group) taken[g] = true;
                    t.target = target;
                }
            }
            out.push_back(t);
        }
        a_.states[s].transitions = std::move(out);
    }

    regex_automaton& a_;
    RegexCompileCache const& cache_;
    uint32_t const built_;  // states from here on are merged ones
    std::vector<std::vector<uint32_t>> parts_;  // of merged state built_ + i
    std::map<std::vector<uint32_t>, uint32_t> made_;
    std::vector<uint32_t> pending_;
    size_t transitions_left_ = 0;
    // Summed over the whole run and never reset; once it reaches the bound, no group gains another
    // member.
    size_t work_ = 0;
    std::map<std::pair<uint64_t, uint64_t>, bool> overlaps_;
};

}  // namespace

void merge_shared_steps(regex_automaton& a, uint32_t start, RegexCompileCache const& cache) {
    step_merger(a, cache).run(start);
}
