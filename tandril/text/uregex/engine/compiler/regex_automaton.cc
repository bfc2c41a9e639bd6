#include "tandril/text/uregex/engine/compiler/regex_automaton.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

constexpr int max_tree_depth = 1024;
constexpr int max_empty_walk_depth = 1024;
constexpr size_t max_states = size_t{1} << 17;
constexpr size_t max_empty_walk_work = size_t{1} << 23;

class automaton_builder {
public:
    automaton_builder(regex_automaton& a, int32_t id) : a_(a), id_(static_cast<uint64_t>(id)) {}

    bool failed() const { return failed_; }

    uint32_t new_state() {
        if (a_.states.size() >= max_states) {
            failed_ = true;
            return 0;
        }
        a_.states.emplace_back();
        return static_cast<uint32_t>(a_.states.size() - 1);
    }

    void edge(uint32_t from, uint32_t to, uint64_t label = 0, transition_kind kind = transition_kind::Empty) {
        if (!failed_) a_.states[from].transitions.push_back({kind, label, to});
    }

    // The end of an iteration back to its loop start.
    void back_edge(uint32_t end, uint32_t loop, uint64_t label) { edge(end, loop, label, transition_kind::LoopBack); }

    // Builds one iteration of a loop from `loop`, marking the loop start when
    // an iteration can end without consuming but past a store, an anchor or
    // a lookahead. Empty moves alone need no mark: the removal of empty
    // moves never takes one state twice where they meet again.
    uint32_t iteration(regex_node const* child, uint32_t loop, int depth) {
        size_t const first = a_.states.size();
        uint32_t const end = build(child, loop, depth);
        if (!failed_ && ends_empty_past_steps(loop, first, end)) a_.states[loop].loop_start = true;
        return end;
    }

    // Whether moves that consume nothing lead from `loop` through the states
    // made from `first` on to `end`, one of them not an empty move.
    bool ends_empty_past_steps(uint32_t loop, size_t first, uint32_t end) const {
        // Slot 0 is the loop start, slot u - first + 1 state u; bit 0 of a
        // slot: reached, bit 1: reached past a step.
        std::vector<uint8_t> reached(a_.states.size() - first + 1, 0);
        auto slot = [&](uint32_t u) -> uint8_t* {
            if (u == loop) return &reached[0];
            return u >= first ? &reached[u - first + 1] : nullptr;
        };
        std::vector<std::pair<uint32_t, bool>> pending{{loop, false}};
        *slot(loop) = 1;
        while (!pending.empty()) {
            auto const [u, past_step] = pending.back();
            pending.pop_back();
            if (u == end && past_step) return true;
            for (regex_transition const& t : a_.states[u].transitions) {
                if (consumes(t.kind) || t.kind == transition_kind::Finish) continue;
                bool const step = past_step || !is_empty_move(t.kind);
                uint8_t* const s = slot(t.target);
                uint8_t const bit = step ? 2 : 1;
                if (!s || (*s & bit)) continue;
                *s |= bit;
                pending.emplace_back(t.target, step);
            }
        }
        return false;
    }

    // A consuming or position step from `from`; a Char reuses the target of
    // an equal Char in the trailing run of Chars, other kinds the target of
    // an equal last transition, so alternatives that start alike share.
    uint32_t step(uint32_t from, transition_kind kind, uint64_t value) {
        if (failed_) return from;
        transition_list const& list = a_.states[from].transitions;
        if (kind == transition_kind::Char) {
            for (auto it = list.rbegin(); it != list.rend() && it->kind == transition_kind::Char; ++it) {
                if (it->value == value) return it->target;
            }
        } else if (!list.empty() && list.back().kind == kind && list.back().value == value) {
            return list.back().target;
        }
        uint32_t const to = new_state();
        if (!failed_) a_.states[from].transitions.push_back({kind, value, to});
        return to;
    }

    bool has_empty(uint32_t s) const {
        for (regex_transition const& t : a_.states[s].transitions) {
            if (is_empty_move(t.kind)) return true;
        }
        return false;
    }

    uint32_t star(regex_node const* child, uint32_t from, int depth, bool lazy) {
        uint32_t const loop = new_state();
        edge(from, loop);
        if (lazy) {
            uint32_t const exit = new_state();
            edge(loop, exit, id_);
            uint32_t const end = iteration(child, loop, depth);
            back_edge(end, loop, id_);
            return exit;
        }
        uint32_t end = iteration(child, loop, depth);
        if (failed_) return from;
        if (has_empty(end)) {
            uint32_t const chained = new_state();
            edge(end, chained);
            end = chained;
        }
        edge(loop, end);
        back_edge(end, loop, 0);
        return end;
    }

    uint32_t repeat(regex_node const* n, uint32_t from, int depth) {
        bool const lazy = n->kind == regex_node_kind::LazyRepeat;
        uint32_t const min = repeat_min(*n), max = repeat_max(*n);
        uint32_t cur = from;
        for (uint32_t i = 0; i < min && !failed_; ++i) cur = build(n->left, cur, depth);
        if (repeat_empty_only(*n) || failed_) return cur;
        if (max == 0) return star(n->left, cur, depth, lazy);
        uint32_t const end = new_state();
        for (uint32_t i = min; i < max && !failed_; ++i) {
            if (lazy) edge(cur, end);
            uint32_t const next = build(n->left, cur, depth);
            if (!lazy) edge(cur, end);
            cur = next;
        }
        edge(cur, end);
        return end;
    }

    // The state where the node's match ends, built from `from`.
    uint32_t build(regex_node const* n, uint32_t from, int depth) {
        if (failed_) return from;
        if (depth > max_tree_depth) {
            failed_ = true;
            return from;
        }
        int const inner = depth + 1;
        switch (n->kind) {
            case regex_node_kind::Concat: {
                uint32_t const mid = build(n->left, from, inner);
                return build(n->right, mid, inner);
            }
            case regex_node_kind::Char: return step(from, transition_kind::Char, n->value);
            case regex_node_kind::AnyChar: return step(from, transition_kind::Any, 0);
            case regex_node_kind::AnyExceptNewline: return step(from, transition_kind::AnyExceptNewline, 0);
            case regex_node_kind::Class: return step(from, transition_kind::Class, n->value);
            case regex_node_kind::Anchor: return step(from, transition_kind::Anchor, n->value);
            case regex_node_kind::Lookbehind: return step(from, transition_kind::Lookbehind, n->value);
            case regex_node_kind::NegativeLookbehind: return step(from, transition_kind::NegativeLookbehind, n->value);
            case regex_node_kind::Empty: return from;
            case regex_node_kind::Alternation: {
                uint32_t const left = build(n->left, from, inner);
                uint32_t const join = new_state();
                // The left branch's way out goes first, so that a right branch
                // sharing its states stays behind it in preference.
                edge(left, join, id_);
                uint32_t const right = build(n->right, from, inner);
                edge(right, join, id_);
                return join;
            }
            case regex_node_kind::Optional: {
                uint32_t const end = build(n->left, from, inner);
                uint32_t const join = new_state();
                edge(end, join);
                edge(from, join);
                return join;
            }
            case regex_node_kind::LazyOptional: {
                uint32_t const join = new_state();
                edge(from, join);
                uint32_t const end = build(n->left, from, inner);
                edge(end, join);
                return join;
            }
            case regex_node_kind::Star: return star(n->left, from, inner, false);
            case regex_node_kind::LazyStar: return star(n->left, from, inner, true);
            case regex_node_kind::Plus:
            case regex_node_kind::LazyPlus: {
                uint32_t const loop = new_state();
                edge(from, loop);
                uint32_t const end = iteration(n->left, loop, inner);
                if (n->kind == regex_node_kind::Plus) {
                    back_edge(end, loop, id_);
                    return end;
                }
                uint32_t const exit = new_state();
                edge(end, exit);
                back_edge(end, loop, id_);
                return exit;
            }
            case regex_node_kind::Repeat:
            case regex_node_kind::LazyRepeat: return repeat(n, from, inner);
            case regex_node_kind::Group: {
                uint32_t const opened = step(from, transition_kind::Store, 2 * n->value);
                uint32_t const end = build(n->left, opened, inner);
                return step(end, transition_kind::Store, 2 * n->value + 1);
            }
            case regex_node_kind::Lookahead:
            case regex_node_kind::NegativeLookahead: {
                uint32_t const body = new_state();
                uint32_t const end = build(n->left, body, inner);
                uint32_t const accept = new_state();
                if (failed_) return from;
                a_.states[accept].accepting = true;
                edge(end, accept, id_);
                uint32_t const to = new_state();
                if (failed_) return from;
                auto const kind = n->kind == regex_node_kind::Lookahead ? transition_kind::Lookahead
                                                                        : transition_kind::NegativeLookahead;
                a_.states[from].transitions.push_back({kind, body, to});
                return to;
            }
        }
        return from;
    }

private:
    regex_automaton& a_;
    uint64_t id_;
    bool failed_ = false;
};

// Whether every constraint of loop set `a` is one of `b`: each loop `a`
// passed, `b` passed too, and over the back edge where `a` came back.
bool fewer_loop_passes(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b) {
    auto it = b.begin();
    for (uint32_t pass : a) {
        it = std::lower_bound(it, b.end(), loop_pass(passed_loop(pass), false));
        if (it == b.end() || passed_loop(*it) != passed_loop(pass) || (came_back(pass) && !came_back(*it))) {
            return false;
        }
    }
    return true;
}

// Each state's transitions over its empty moves, in the order a
// backtracking walk meets them. The walk comes back over a loop's back edge
// only to a loop start it has not passed: an iteration that consumed
// nothing ends its loop. It comes to a state again only when it has passed
// fewer loops than at every earlier visit, since those visits found the
// same transitions under fewer constraints.
class empty_move_remover {
public:
    explicit empty_move_remover(regex_automaton& a) : a_(a), seen_(a.states.size(), 0), last_visit_(a.states.size(), 0) {
        for (uint32_t i = 0; i < a_.loop_sets.size(); ++i) set_ids_.emplace(a_.loop_sets[i], i);
    }

    bool run() {
        for (uint32_t s = 0; s < a_.states.size(); ++s) {
            ++stamp_;
            closure_.clear();
            visits_.clear();
            if (!walk(s, false, 0, 0)) return false;
            a_.states[s].transitions.assign(closure_.data(), closure_.data() + closure_.size());
        }
        return true;
    }

private:
    struct visit {
        uint32_t loops;
        size_t previous;  // the state's visit before, or no_visit
    };
    static constexpr size_t no_visit = SIZE_MAX;

    std::vector<uint32_t> const& set_of(uint32_t loops) const { return a_.loop_sets[loops]; }

    uint32_t intern(std::vector<uint32_t> const& passes) {
        if (passes.empty()) return 0;
        auto [it, added] = set_ids_.try_emplace(passes, static_cast<uint32_t>(a_.loop_sets.size()));
        if (added) a_.loop_sets.push_back(passes);
        return it->second;
    }

    // Duplicates are dropped, and so is a transition met before under
    // fewer constraints; the search counts as work, since closures of many
    // states can each be long.
    void add(regex_transition const& t) {
        work_ += closure_.size();
        for (regex_transition const& have : closure_) {
            bool const same_step = have.kind == t.kind && have.value == t.value && have.target == t.target;
            if (!same_step) continue;
            work_ += set_of(have.loops).size() + set_of(t.loops).size();
            if (fewer_loop_passes(set_of(have.loops), set_of(t.loops))) return;
        }
        closure_.push_back(t);
    }

    bool comes_back_to_passed(std::vector<uint32_t> const& later) const {
        for (uint32_t pass : later) {
            if (!came_back(pass)) continue;
            auto const at = std::lower_bound(passes_.begin(), passes_.end(), loop_pass(passed_loop(pass), false));
            if (at != passes_.end() && passed_loop(*at) == passed_loop(pass)) return true;
        }
        return false;
    }

    // The walk's passes and the later ones of a state closed before.
    std::vector<uint32_t> const& joined(std::vector<uint32_t> const& later) {
        joined_.clear();
        auto a = passes_.begin();
        auto b = later.begin();
        while (a != passes_.end() || b != later.end()) {
            if (b == later.end() || (a != passes_.end() && passed_loop(*a) < passed_loop(*b))) {
                joined_.push_back(*a++);
            } else if (a == passes_.end() || passed_loop(*b) < passed_loop(*a)) {
                joined_.push_back(*b++);
            } else {
                joined_.push_back(*a++ | *b++);
            }
        }
        return joined_;
    }

    bool seen_with_fewer_passes(uint32_t u, uint32_t loops) {
        if (seen_[u] != stamp_) return false;
        for (size_t v = last_visit_[u]; v != no_visit; v = visits_[v].previous) {
            // A comparison costs as much as the loops it compares.
            work_ += 1 + set_of(visits_[v].loops).size() + set_of(loops).size();
            if (work_ > max_empty_walk_work) return true;
            if (fewer_loop_passes(set_of(visits_[v].loops), set_of(loops))) return true;
        }
        return false;
    }

    bool walk(uint32_t u, bool over_back_edge, uint64_t label, int depth) {
        if (depth > max_empty_walk_depth || work_ > max_empty_walk_work) return false;
        // Where this state's pass went in, when it is a loop start passed
        // for the first time; deeper walks leave passes_ as they found it.
        size_t added = SIZE_MAX;
        if (a_.states[u].loop_start) {
            auto const at = std::lower_bound(passes_.begin(), passes_.end(), loop_pass(u, false));
            bool const passed = at != passes_.end() && passed_loop(*at) == u;
            if (passed && over_back_edge) return true;
            if (!passed) {
                added = static_cast<size_t>(at - passes_.begin());
                passes_.insert(at, loop_pass(u, over_back_edge));
            }
        }
        bool const ok = gather(u, label, depth);
        if (added != SIZE_MAX) passes_.erase(passes_.begin() + static_cast<std::ptrdiff_t>(added));
        return ok;
    }

    bool gather(uint32_t u, uint64_t label, int depth) {
        uint32_t const loops = intern(passes_);
        if (seen_with_fewer_passes(u, loops)) return work_ <= max_empty_walk_work;
        visits_.push_back({loops, seen_[u] == stamp_ ? last_visit_[u] : no_visit});
        seen_[u] = stamp_;
        last_visit_[u] = visits_.size() - 1;
        if (a_.states[u].accepting) add({transition_kind::Finish, label, u, loops});
        // Indexes, not iterators: the list is read while closure_ grows.
        for (size_t i = 0; i < a_.states[u].transitions.size(); ++i) {
            if (++work_ > max_empty_walk_work) return false;
            regex_transition t = a_.states[u].transitions[i];
            if (is_empty_move(t.kind)) {
                bool const back = t.kind == transition_kind::LoopBack;
                if (!walk(t.target, back, label ? label : t.value, depth + 1)) return false;
                continue;
            }
            if (t.kind == transition_kind::Finish && label != 0) t.value = label;
            // A state whose moves were removed already brings the loops its
            // own walk passed.
            if (t.loops != 0) {
                if (comes_back_to_passed(set_of(t.loops))) continue;
                t.loops = intern(joined(set_of(t.loops)));
            } else {
                t.loops = loops;
            }
            add(t);
        }
        return true;
    }

    regex_automaton& a_;
    std::vector<uint32_t> seen_;
    std::vector<size_t> last_visit_;
    std::vector<visit> visits_;
    std::vector<uint32_t> passes_;  // of the walk so far, sorted
    std::vector<uint32_t> joined_;
    std::map<std::vector<uint32_t>, uint32_t> set_ids_;
    uint32_t stamp_ = 0;
    size_t work_ = 0;
    std::vector<regex_transition> closure_;
};

}  // namespace

bool build_expression(regex_node const* tree, int32_t expression_id, regex_automaton& a, uint32_t* start) {
    automaton_builder b(a, expression_id);
    uint32_t const s = b.new_state();
    uint32_t const end = b.build(tree, s, 1);
    uint32_t const accept = b.new_state();
    if (b.failed()) return false;
    a.states[accept].accepting = true;
    b.edge(end, accept, static_cast<uint64_t>(expression_id));
    *start = s;
    return !b.failed();
}

bool remove_empty_moves(regex_automaton& a) { return empty_move_remover(a).run(); }

void merge_neighbours(regex_automaton& a) {
    a.representative.resize(a.states.size());
    for (uint32_t i = 0; i < a.states.size(); ++i) {
        bool const same = i > 0 && a.states[i].accepting == a.states[i - 1].accepting &&
                          a.states[i].transitions == a.states[i - 1].transitions;
        a.representative[i] = same ? a.representative[i - 1] : i;
    }
}

std::string check_regex_automaton(regex_automaton const& a) {
    if (a.loop_sets.empty() || !a.loop_sets[0].empty()) return "loop set 0 is not the empty set";
    for (size_t i = 0; i < a.loop_sets.size(); ++i) {
        std::vector<uint32_t> const& set = a.loop_sets[i];
        for (size_t k = 0; k < set.size(); ++k) {
            uint32_t const loop = passed_loop(set[k]);
            if (loop >= a.states.size() || !a.states[loop].loop_start) {
                return "loop set " + std::to_string(i) + " names a state that starts no loop";
            }
            if (k > 0 && passed_loop(set[k - 1]) >= loop) return "loop set " + std::to_string(i) + " is not sorted";
        }
    }
    for (size_t s = 0; s < a.states.size(); ++s) {
        for (regex_transition const& t : a.states[s].transitions) {
            std::string const where = "state " + std::to_string(s);
            if (t.target >= a.states.size()) return where + ": target outside the automaton";
            if (is_lookahead(t.kind) && t.value >= a.states.size()) return where + ": lookahead body outside the automaton";
            if (t.loops >= a.loop_sets.size()) return where + ": loop set outside the automaton";
        }
    }
    if (!a.representative.empty()) {
        if (a.representative.size() != a.states.size()) return "representatives do not cover the states";
        for (size_t s = 0; s < a.states.size(); ++s) {
            if (a.representative[s] > s) return "state " + std::to_string(s) + " merged into a later state";
        }
    }
    return {};
}
