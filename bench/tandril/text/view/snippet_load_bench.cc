// Loading 5,000 snippet files with SnippetManager::load_all, every file
// read from disk and parsed on the calling thread, against `cat` of the same
// files to /dev/null (its process start included). Each iteration is timed
// on its own: median and 90th percentile.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "bench/tandril/text/view/generated_snippets.h"
#include "core/init_core.h"
#include "core/notification_manager.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/view/snippet_manager.h"
#include "tests/support/oracle.h"

namespace {

bench_snippets::folder& files() {
    static bench_snippets::folder made;
    return made;
}

void snippet_load_ours(benchmark::State& state) {
    init_core();
    register_plist_keys();
    bench_snippets::folder_loader loader(files().where.path());
    std::string const last = loader.prefix + bench_snippets::name(bench_snippets::file_count - 1);
    time_each_iteration(state, [&] {
        SnippetManager manager(&loader);
        manager.load_all();
        std::u32string body;
        if (!manager.content_for_path(substring(last), &body)) std::abort();
    });
}

void snippet_load_cat(benchmark::State& state) {
    std::string const command = "cat " + files().where.path() + "/*.corvane-snippet > /dev/null";
    time_each_iteration(state, [&] {
        if (test_support::run_command({"sh", "-c", command}).exit_status != 0) std::abort();
    });
}

BENCHMARK(snippet_load_ours)->Name("snippet_load_all/ours")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(snippet_load_cat)->Name("snippet_load_all/cat")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
