/*
 * Builds an automaton from one tree or many, removes empty moves, merges neighbours and generates
 * the program's code, in that order. The many-tree form joins its trees under state 0 and carries
 * on when one cannot be built, leaving that tree's flag in `built` false.
 */
#include "tandril/text/uregex/engine/compiler/compile_regex_tree.h"

#include "tandril/text/uregex/engine/compiler/generate_regex_code.h"
#include "tandril/text/uregex/engine/compiler/merge_shared_steps.h"
#include "tandril/text/uregex/engine/compiler/regex_automaton.h"

bool compile_regex_tree(regex_node const* tree, RegexCompileCache const& cache, RegexProgram& program) {
    regex_automaton a;
    uint32_t start = 0;
    if (!build_expression(tree, 0, a, &start) || !remove_empty_moves(a)) return false;
    merge_neighbours(a);
    return generate_regex_code(a, start, cache, program);
}

bool compile_regex_trees(std::span<regex_node const* const> trees, RegexCompileCache const& cache,
                         RegexProgram& program, std::vector<bool>* built) {
    built->assign(trees.size(), false);
    regex_automaton a;
    a.states.emplace_back();  // the common start
    std::vector<uint32_t> starts;
    for (size_t i = 0; i < trees.size(); ++i) {
        if (!trees[i]) continue;
        size_t const before = a.states.size();
        uint32_t start = 0;
        if (build_expression(trees[i], static_cast<int32_t>(i + 1), a, &start)) {
            starts.push_back(start);
            (*built)[i] = true;
        } else {
            // A failed build may have left states behind; cutting back to the old size drops them.
            a.states.resize(before);
        }
    }
    if (starts.empty() || !remove_empty_moves(a)) return false;
    for (uint32_t start : starts) {
        transition_list const& from = a.states[start].transitions;
        a.states[0].transitions.append(from.begin(), from.end());
    }
    size_t const states = a.states.size();
    // Kept so that the shared-step merge can be undone: the states it appended are cut off and
    // state 0 gets its old transitions back.
    transition_list const start = a.states[0].transitions;
    merge_shared_steps(a, 0, cache);
    merge_neighbours(a);
    if (generate_regex_code(a, 0, cache, program)) return true;
    // The merged states may be what outgrew the code's bounds.
    if (a.states.size() == states) return false;
    a.states.resize(states);
    a.states[0].transitions = start;
    merge_neighbours(a);
    return generate_regex_code(a, 0, cache, program);
}
