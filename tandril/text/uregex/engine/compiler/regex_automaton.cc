#include "tandril/text/uregex/engine/compiler/regex_automaton.h"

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

    void edge(uint32_t from, uint32_t to, uint64_t label = 0) {
        if (!failed_) a_.states[from].transitions.push_back({transition_kind::Empty, label, to});
    }

    // A consuming or position step from `from`; a Char reuses the target of
    // an equal Char in the trailing run of Chars, other kinds the target of
    // an equal last transition, so alternatives that start alike share.
    uint32_t step(uint32_t from, transition_kind kind, uint64_t value) {
        if (failed_) return from;
        std::vector<regex_transition> const& list = a_.states[from].transitions;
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
            if (t.kind == transition_kind::Empty) return true;
        }
        return false;
    }

    uint32_t star(regex_node const* child, uint32_t from, int depth, bool lazy) {
        uint32_t const loop = new_state();
        edge(from, loop);
        if (lazy) {
            uint32_t const exit = new_state();
            edge(loop, exit, id_);
            uint32_t const end = build(child, loop, depth);
            edge(end, loop, id_);
            return exit;
        }
        uint32_t end = build(child, loop, depth);
        if (failed_) return from;
        if (has_empty(end)) {
            uint32_t const chained = new_state();
            edge(end, chained);
            end = chained;
        }
        edge(loop, end);
        edge(end, loop);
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
                uint32_t const end = build(n->left, loop, inner);
                if (n->kind == regex_node_kind::Plus) {
                    edge(end, loop, id_);
                    return end;
                }
                uint32_t const exit = new_state();
                edge(end, exit);
                edge(end, loop, id_);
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

class empty_move_remover {
public:
    explicit empty_move_remover(regex_automaton& a) : a_(a), seen_(a.states.size(), 0) {}

    bool run() {
        for (uint32_t s = 0; s < a_.states.size(); ++s) {
            ++stamp_;
            closure_.clear();
            if (!walk(s, 0, 0)) return false;
            a_.states[s].transitions = closure_;
        }
        return true;
    }

private:
    // Duplicates are dropped; the search counts as work, since closures of
    // many states can each be long.
    void add(regex_transition const& t) {
        work_ += closure_.size();
        for (regex_transition const& have : closure_) {
            if (have == t) return;
        }
        closure_.push_back(t);
    }

    bool walk(uint32_t u, uint64_t label, int depth) {
        if (depth > max_empty_walk_depth) return false;
        seen_[u] = stamp_;
        if (a_.states[u].accepting) add({transition_kind::Finish, label, u});
        // Indexes, not iterators: the list is read while closure_ grows.
        for (size_t i = 0; i < a_.states[u].transitions.size(); ++i) {
            if (++work_ > max_empty_walk_work) return false;
            regex_transition t = a_.states[u].transitions[i];
            if (t.kind == transition_kind::Empty) {
                if (seen_[t.target] != stamp_ && !walk(t.target, label ? label : t.value, depth + 1)) return false;
                continue;
            }
            if (t.kind == transition_kind::Finish && label != 0) t.value = label;
            add(t);
        }
        return true;
    }

    regex_automaton& a_;
    std::vector<uint32_t> seen_;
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
    for (size_t s = 0; s < a.states.size(); ++s) {
        for (regex_transition const& t : a.states[s].transitions) {
            if (t.target >= a.states.size()) return "state " + std::to_string(s) + ": target outside the automaton";
            if (is_lookahead(t.kind) && t.value >= a.states.size()) {
                return "state " + std::to_string(s) + ": lookahead body outside the automaton";
            }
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
