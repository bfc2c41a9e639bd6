// How long the main thread waits in SyntaxLoader::invalidate while a reader
// thread compiles a large syntax: compiles are serialised by the loader's
// load lock, which invalidate takes too, so the wait is whatever remains of
// the compile. Beside it: the compile alone, and invalidate with nothing
// compiling. The syntax is generated: 300 contexts of 24 patterns each,
// pushing and including one another. No compiled-syntax cache is used.
// Every case reports the median and the 90th percentile of its iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/tandril/text/syntax/loader_resources.h"

namespace {

constexpr int iterations = 15;
char const large_path[] = "Packages/Large/Large.corvane-syntax";

std::string large_syntax() {
    constexpr int contexts = 300;
    constexpr int patterns = 24;
    std::string text = "%YAML 1.2\n---\nname: Large\nscope: source.large\ncontexts:\n  main:\n";
    for (int c = 0; c < contexts; ++c) text += "    - include: c" + std::to_string(c) + "\n";
    for (int c = 0; c < contexts; ++c) {
        std::string const name = "c" + std::to_string(c);
        text += "  " + name + ":\n";
        for (int p = 0; p < patterns; ++p) {
            std::string const word = "w" + std::to_string(c) + "x" + std::to_string(p);
            text += "    - match: '\\b" + word + "(?:[a-z]+|\\d{2,4})?\\b'\n      scope: keyword." + word + "\n";
        }
        text += "    - match: '\\(" + name + "'\n      push: c" + std::to_string((c + 1) % contexts) + "_body\n";
        text += "  c" + std::to_string(c) + "_body:\n    - match: '\\)'\n      pop: true\n    - include: " + name + "\n";
    }
    return text;
}

loader_testing::loader_resources& resources() {
    static loader_testing::loader_resources* const files = [] {
        init_core();
        auto* r = new loader_testing::loader_resources;
        r->put(large_path, large_syntax());
        return r;
    }();
    return *files;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Loads the handle on a thread of its own, and returns once the compile has
// read the definition, that is while it holds the load lock.
std::thread compile_on_reader(SP<SyntaxHandle> handle, int reads_before) {
    std::thread reader([handle] {
        lock_guard hold(&handle->lock);
        handle->load();
    });
    while (resources().reads_of(large_path) == reads_before) std::this_thread::yield();
    return reader;
}

void invalidate_while_compiling(benchmark::State& state) {
    std::vector<double> waits;
    for (auto _ : state) {
        SyntaxLoader loader(&resources());
        loader.use_cache = false;
        std::thread reader = compile_on_reader(loader.get_syntax(large_path), resources().reads_of(large_path));
        auto const start = std::chrono::steady_clock::now();
        loader.invalidate(large_path);
        waits.push_back(seconds_since(start));
        state.SetIterationTime(waits.back());
        reader.join();
    }
    report_median_and_tail(state, waits);
}

void compile_alone(benchmark::State& state) {
    std::vector<double> took;
    for (auto _ : state) {
        SyntaxLoader loader(&resources());
        loader.use_cache = false;
        SP<SyntaxHandle> handle = loader.get_syntax(large_path);
        auto const start = std::chrono::steady_clock::now();
        {
            lock_guard hold(&handle->lock);
            handle->load();
        }
        took.push_back(seconds_since(start));
        state.SetIterationTime(took.back());
    }
    report_median_and_tail(state, took);
}

void invalidate_idle(benchmark::State& state) {
    std::vector<double> waits;
    for (auto _ : state) {
        SyntaxLoader loader(&resources());
        loader.use_cache = false;
        SP<SyntaxHandle> handle = loader.get_syntax(large_path);
        {
            lock_guard hold(&handle->lock);
            handle->load();
        }
        auto const start = std::chrono::steady_clock::now();
        loader.invalidate(large_path);
        waits.push_back(seconds_since(start));
        state.SetIterationTime(waits.back());
    }
    report_median_and_tail(state, waits);
}

}  // namespace

BENCHMARK(invalidate_while_compiling)->Name("invalidate_wait/while_a_reader_compiles")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(compile_alone)->Name("invalidate_wait/the_compile_alone")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(invalidate_idle)->Name("invalidate_wait/with_nothing_compiling")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
