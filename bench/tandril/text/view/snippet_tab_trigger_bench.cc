// One Tab press: snippet_for_tab_trigger over 5,000 snippets whose
// selectors are drawn from 20, which scores each distinct selector once per
// lookup, against the same lookup scoring every snippet's selector. Each
// iteration is timed on its own: median and 90th percentile.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "bench/tandril/text/view/generated_snippets.h"
#include "core/init_core.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tandril/text/view/parse_snippet_file.h"
#include "tandril/text/view/snippet_for_tab_trigger.h"
#include "tandril/text/view/snippet_manager.h"

namespace {

// Builds one folder of generated snippets and answers the same Tab press in two ways: through
// SnippetManager, and through a plain loop over separately parsed records. Both work from the
// shared line_before and scope, and both answers go through check_found, so a lookup that finds a
// different snippet ends the run instead of yielding a time. The fixture is built on first use,
// ahead of the timed loop.
constexpr int wanted = 1234;
std::u32string const line_before = U"    x := t1234";
std::string const scope = "source.go meta.function.go";

// Member order matters: loader needs the path of files and manager is given a pointer to loader,
// so each must be constructed after, and destroyed before, the one it depends on.
struct loaded_snippets {
    loaded_snippets() {
        init_core();
        register_plist_keys();
        manager.load_all();
        for (int i = 0; i < bench_snippets::file_count; ++i) {
            std::ifstream in(files.where.path() + "/" + bench_snippets::name(i), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            records.push_back(parse_snippet_xml(substring(loader.prefix + bench_snippets::name(i)), bytes.str()));
        }
    }
    bench_snippets::folder files;
    bench_snippets::folder_loader loader{files.where.path()};
    SnippetManager manager{&loader};
    std::vector<snippet_ptr> records;
};

loaded_snippets& snippets() {
    static loaded_snippets made;
    return made;
}

bool is_separator(char32_t c) { return c == U' ' || c == U'\t'; }

// The lookup for one caret with a selector score per snippet.
Snippet const* lookup_scoring_every_selector(std::vector<snippet_ptr> const& records) {
    std::u32string_view const text(line_before);
    Snippet const* best = nullptr;
    size_t best_length = 0;
    for (snippet_ptr const& candidate : records) {
        // An empty selector applies everywhere. Scoring stands ahead of the cheaper trigger tests,
        // so every non-empty selector is scored, which is the cost being measured.
        if (!candidate->scope.empty() && score_selector(candidate->scope, substring(scope)) == 0) continue;
        std::u32string_view const trigger(candidate->tab_trigger.begin, candidate->tab_trigger.length());
        // The longest trigger wins; one of equal length is let through, so a later record replaces
        // an earlier one.
        if (trigger.empty() || trigger.size() < best_length || !text.ends_with(trigger)) continue;
        // A trigger must start at a word boundary: "t1234" follows the space at index 8 of the 14
        // characters and passes, while "234" would follow a "1" and be skipped. The size test
        // guards the index when the trigger fills the whole line.
        if (text.size() > trigger.size() && !is_separator(trigger.front()) &&
            !is_separator(text[text.size() - trigger.size() - 1])) {
            continue;
        }
        best = candidate.get();
        best_length = trigger.size();
    }
    return best;
}

void check_found(Snippet const* found) {
    std::string const expected = "Packages/Bench/" + bench_snippets::name(wanted);
    if (!found || found->path.str() != expected) std::abort();
}

void tab_trigger_ours(benchmark::State& state) {
    loaded_snippets& loaded = snippets();
    std::vector<tab_trigger_caret> const carets = {{true, u32substring(line_before), substring(scope)}};
    time_each_iteration(state, [&] {
        bool ambiguous = true;
        check_found(snippet_for_tab_trigger(carets, u32substring(U" "), loaded.manager, &ambiguous));
    });
}

void tab_trigger_every_selector(benchmark::State& state) {
    loaded_snippets& loaded = snippets();
    time_each_iteration(state, [&] { check_found(lookup_scoring_every_selector(loaded.records)); });
}

BENCHMARK(tab_trigger_ours)->Name("snippet_for_tab_trigger/ours")->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(tab_trigger_every_selector)->Name("snippet_for_tab_trigger/every_selector")->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
