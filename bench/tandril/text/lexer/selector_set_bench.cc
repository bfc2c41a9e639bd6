// Matching one scope against many selectors: a SelectorSet of 500 selectors
// shaped like a colour scheme's rules, against the same 500 selectors
// compiled alone and matched one by one. Both find the best selector for
// each of a few hundred token scopes per iteration and report the median
// and the 90th percentile.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/lexer/selector_set.h"

namespace {

// Builds 500 selectors and 300 scope paths from a seeded generator, then finds the best selector
// for each path in two ways. One hands all the selectors to a SelectorSet; the other compiles each
// alone and keeps the highest score in a loop of 500 matches per path, 150,000 per iteration. Both
// take their input from data(), and both build their selectors before the clock starts, so only
// matching and the reading of the scope text are timed.
char const* const kinds[] = {"comment", "string", "keyword", "constant", "entity", "storage", "support",
                             "variable", "punctuation", "meta", "markup", "invalid"};
char const* const details[] = {"line", "block", "quoted", "double", "control", "numeric", "name", "function",
                               "type", "other", "definition", "language"};
// The draws below use the literal counts 12, 12 and 5 for these three arrays. They must change
// with the arrays: a removed word would let an index run past the end, and an added one would
// never be drawn.
char const* const languages[] = {"c", "python", "js", "html", "ruby"};

struct selector_data {
    std::vector<std::string> selectors;
    std::vector<std::string> scopes;
};

selector_data const& data() {
    static selector_data const made = [] {
        // Both benchmarks call data() first, so the core is ready before either compiles a
        // selector.
        init_core();
        selector_data d;
        // The fixed seed gives both benchmarks the same input on each run.
        std::mt19937 random(4112);
        auto scope = [&] {
            return std::string(kinds[random() % 12]) + "." + details[random() % 12] + "." + languages[random() % 5];
        };
        for (int i = 0; i < 500; ++i) {
            std::string selector = std::string(kinds[random() % 12]);
            if (random() % 2) selector += std::string(".") + details[random() % 12];
            // The order of these steps shapes the selector: the language goes in front before any
            // comma is added, so it belongs to the first alternative only. Drawing keyword,
            // control, c, string and comment with each step taken gives "source.c keyword.control,
            // string - comment".
            if (random() % 4 == 0) selector = std::string("source.") + languages[random() % 5] + " " + selector;
            if (random() % 6 == 0) selector += std::string(", ") + kinds[random() % 12];
            if (random() % 8 == 0) selector += std::string(" - ") + kinds[random() % 12];
            d.selectors.push_back(selector);
        }
        for (int i = 0; i < 300; ++i) {
            std::string path = std::string("source.") + languages[random() % 5] + " ";
            // One to five scopes follow the source scope, so a path holds two to six.
            int const depth = 1 + static_cast<int>(random() % 5);
            for (int j = 0; j < depth; ++j) path += scope() + " ";
            d.scopes.push_back(path);
        }
        return d;
    }();
    return made;
}

void selector_set_best_match(benchmark::State& state) {
    selector_data const& d = data();
    SelectorSet set(d.selectors);
    // A styler keeps one scratch for all its matches.
    scope_match_context context;
    time_each_iteration(state, [&] {
        for (std::string const& scope : d.scopes) benchmark::DoNotOptimize(set.best_match(substring(scope), &context));
    });
}

void compiled_selectors_one_by_one(benchmark::State& state) {
    selector_data const& d = data();
    string_table atoms;
    std::vector<CompiledSelector> compiled;
    for (std::string const& selector : d.selectors) compiled.push_back(compile_selector(substring(selector), &atoms));
    time_each_iteration(state, [&] {
        for (std::string const& scope : d.scopes) {
            atom16 buffer[scope_atom_capacity];
            // Parsed once per path, against the same table the selectors were compiled with, so
            // that equal names have equal atoms on both sides.
            atom_range const path = parse_scope_atoms(substring(scope), buffer, scope_atom_capacity, atoms);
            int best = -1;
            uint64_t best_score = 0;
            for (size_t i = 0; i < compiled.size(); ++i) {
                uint64_t const score = compiled[i].match(path.first, path.last);
                // Starting from 0 with a strict comparison, a score of 0 leaves best at -1, and a
                // tie keeps the earlier selector: scores 0, 7, 7 give index 1.
                if (score > best_score) {
                    best_score = score;
                    best = static_cast<int>(i);
                }
            }
            benchmark::DoNotOptimize(best);
        }
    });
}

}  // namespace

BENCHMARK(selector_set_best_match)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(compiled_selectors_one_by_one)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
