#pragma once
// The automaton a syntax tree becomes before code is laid out: states with
// ordered transitions (order is preference), empty moves until
// remove_empty_moves, and a representative per state after merge_neighbours.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/parser/regex_node.h"

enum class transition_kind : uint8_t {
    Char,               // value: code point
    Any,
    AnyExceptNewline,
    Class,              // value: class key
    Empty,              // value: label (expression id)
    Anchor,             // value: mask | check << 16
    Lookahead,          // value: start state of the body
    NegativeLookahead,  // value: start state of the body
    Store,              // value: register
    Finish,             // value: expression id
};

inline bool consumes(transition_kind k) { return k <= transition_kind::Class; }
inline bool is_lookahead(transition_kind k) {
    return k == transition_kind::Lookahead || k == transition_kind::NegativeLookahead;
}

struct regex_transition {
    transition_kind kind = transition_kind::Empty;
    uint64_t value = 0;
    uint32_t target = 0;
    bool operator==(regex_transition const&) const = default;
};

struct regex_state {
    std::vector<regex_transition> transitions;
    bool accepting = false;
};

struct regex_automaton {
    std::vector<regex_state> states;
    // After merge_neighbours: the state whose code stands for each state.
    std::vector<uint32_t> representative;
};

// Builds the tree into the automaton from a new start state, which it
// returns in *start; false when the tree nests too deep or the automaton
// grows too large. Every label and Finish carries expression_id.
bool build_expression(regex_node const* tree, int32_t expression_id, regex_automaton& a, uint32_t* start);

// Replaces every state's empty moves by what they reach; false when a walk
// goes too deep or the work passes its bound.
bool remove_empty_moves(regex_automaton& a);

// A state equal to the one created just before it takes that one's
// representative.
void merge_neighbours(regex_automaton& a);

// The first violation of the automaton's rules, empty when there is none.
std::string check_regex_automaton(regex_automaton const& a);
