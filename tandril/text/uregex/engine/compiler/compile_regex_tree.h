#pragma once
// Syntax trees into a program: build the automaton, remove its empty moves,
// merge neighbouring states, lay out the code.

#include <cstdint>
#include <span>
#include <vector>

#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"
#include "tandril/text/uregex/engine/parser/regex_node.h"
#include "tandril/text/uregex/engine/program/regex_program.h"

// One expression; its matches finish with expression id 0.
bool compile_regex_tree(regex_node const* tree, RegexCompileCache const& cache, RegexProgram& program);

// Several expressions in one program; expression i finishes with id i + 1.
// A null tree, or one too large or deep to build, is left out and marked
// false in *built; the others still match. False when the code as a whole
// could not be laid out, or no expression was built.
bool compile_regex_trees(std::span<regex_node const* const> trees, RegexCompileCache const& cache,
                         RegexProgram& program, std::vector<bool>* built);
