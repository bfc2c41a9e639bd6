#pragma once
// Lays out the byte code of an automaton (after remove_empty_moves and
// merge_neighbours) depth-first from its start state: spawn lists for
// alternatives, test-then-consume paths, dispatch tables for alternatives
// that start with different ASCII characters. The layout repeats, at most
// five times, until the choice of short and long spawn forms settles.

#include <cstdint>

#include "tandril/text/uregex/engine/compiler/regex_automaton.h"
#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"
#include "tandril/text/uregex/engine/program/regex_program.h"

// Fills program.bytecode (and the class table) and sets thread_bound to the
// number of states; false when the code cannot be encoded or passes its
// bounds, with the program's code left empty.
bool generate_regex_code(regex_automaton const& a, uint32_t start, RegexCompileCache const& cache,
                         RegexProgram& program);

// The index of the class of `key` in the program's class table, appended
// when no equal class is there; an unknown key stands for the empty class.
uint32_t class_id(RegexCompileCache const& cache, uint64_t key, RegexProgram& program);
