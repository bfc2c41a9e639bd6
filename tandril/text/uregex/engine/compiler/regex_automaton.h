#pragma once
// The automaton a syntax tree becomes before code is laid out: states with
// ordered transitions (order is preference), empty moves until
// remove_empty_moves, and a representative per state after merge_neighbours.
//
// An iteration of a loop that consumes nothing ends the loop: a walk over
// moves that consume nothing may come back over a loop's back edge only to
// a loop start it has not passed yet. remove_empty_moves keeps, for each
// transition, the loop starts its empty moves passed, so that the layout
// can keep to that rule across the stores and anchors between them.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/compiler/transition_list.h"
#include "tandril/text/uregex/engine/parser/regex_node.h"

struct regex_state {
    transition_list transitions;
    bool accepting = false;
    bool loop_start = false;  // iterations of a loop begin here
};

// A loop start passed by a walk: its state index << 1, with bit 0 set when
// the walk came to it over the loop's back edge.
inline uint32_t loop_pass(uint32_t loop_start, bool over_back_edge) { return loop_start << 1 | over_back_edge; }
inline uint32_t passed_loop(uint32_t pass) { return pass >> 1; }
inline bool came_back(uint32_t pass) { return pass & 1; }

struct regex_automaton {
    std::vector<regex_state> states;
    // Sets of loop passes, each sorted and held once; set 0 is empty.
    std::vector<std::vector<uint32_t>> loop_sets = std::vector<std::vector<uint32_t>>(1);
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
