#pragma once
// Expressions of one program that begin alike (a grammar's "\s*\\begin\{"
// patterns) would each run a thread over the same characters. Where the
// start offers the same step twice, and nothing offered between the two
// can take a character the later one takes (nor finish), one transition
// leads to a state that goes on as both targets, the earlier first: one
// thread walks the shared steps, and the threads part where the
// expressions do, in the order they had.
//
// A merged state's transitions are its parts' transitions, merged the same
// way; the parts are states of the automaton as it was built, so a thread
// of a merged state stands for the threads of its parts, in order.

#include <cstdint>

#include "tandril/text/uregex/engine/compiler/regex_automaton.h"
#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"

// After remove_empty_moves, before merge_neighbours: merges the steps of
// `start` and of every state it makes, adding the merged states at the
// end. The number of states made is bounded; past the bound, steps stay
// apart.
void merge_shared_steps(regex_automaton& a, uint32_t start, RegexCompileCache const& cache);
