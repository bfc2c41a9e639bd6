// The syntax compiler.
//   header_only: the catalogue's start-up work, every syntax compiled in
//     header-only mode on the task pool, against PyYAML's C loader reading
//     the same files one after another (timed in Python). The syntaxes are
//     the grammars of ../shared/testdata/textmate, each converted by
//     scripts/tmlanguage-to-corvane-syntax and installed under twenty names.
//   full: read, resolve, link and pattern compilation of the largest of
//     them.
// No definition cache is read or written. Every case reports the median
// and the 90th percentile of its iterations.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/parallel_for.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/compiler/compile_syntax.h"
#include "tandril/text/lexer/compiler/link_resolved_syntax.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace {

// Also the count handed to python_load_seconds, so that PyYAML is timed as many times as its
// benchmark has iterations to replay.
constexpr int iterations = 15;
// Applied on both sides: ours gets twenty paths per grammar, Python's list of texts is multiplied
// by it. Three converted grammars make 60 header compiles against 60 YAML loads.
constexpr int copies = 20;

struct catalogue {
    test_support::memory_resource_loader loader;
    // Names inside the loader, one per copy; the folder on disk holds a single file per grammar.
    std::vector<std::string> paths;
    std::string folder;  // the same files on disk, for Python
    // Empty when nothing was converted, so callers ask have_syntaxes first.
    std::string largest;
};

// Built on the first call and kept for the process, since it runs a Python process per grammar.
// The benchmarks reach it through have_syntaxes, before their clocks start.
catalogue const& installed() {
    static catalogue const files = [] {
        catalogue c;
        std::filesystem::path const grammars = std::filesystem::path(test_support::shared_testdata_dir()) / "textmate";
        std::filesystem::path const folder = std::filesystem::temp_directory_path() / "corvane-compile-bench";
        std::error_code ec;
        // A converted file left by an earlier run would match Python's glob without being in the
        // loader, and the two sides would no longer read the same set.
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        c.folder = folder.string();
        int index = 0;
        size_t largest_size = 0;
        // With the error code, a missing grammar folder gives an end iterator instead of an
        // exception: paths stays empty and the benchmarks are skipped.
        for (auto const& entry : std::filesystem::recursive_directory_iterator(grammars, ec)) {
            std::string const name = entry.path().string();
            // Tested against the whole path, so a folder with this word in its name drops its
            // files as well.
            if (name.find("Preferences") != std::string::npos) continue;
            if (!name.ends_with(".tmLanguage") && !name.ends_with(".plist")) continue;
            // The number is used up before the conversion runs. It keeps grammars of equal file
            // name apart, and a failed one leaves a gap: g0, g2.
            std::string const out = (folder / ("g" + std::to_string(index++) + ".corvane-syntax")).string();
            auto converted = test_support::run_command(
                {"python3", test_support::source_dir() + "/scripts/tmlanguage-to-corvane-syntax", name, out});
            if (converted.exit_status != 0) continue;
            std::ifstream in(out, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            for (int k = 0; k < copies; ++k) {
                // Copy 3 of g5 becomes Packages/Bench3/g5.corvane-syntax: the same bytes under a
                // path of its own.
                std::string const path = "Packages/Bench" + std::to_string(k) + "/" + std::filesystem::path(out).filename().string();
                c.loader.files[path].bytes = bytes.str();
                c.paths.push_back(path);
            }
            // Must follow the copying loop, as back() is then this grammar's last copy. Of two
            // equal sizes the first found stays.
            if (bytes.str().size() > largest_size) {
                largest_size = bytes.str().size();
                c.largest = c.paths.back();
            }
        }
        return c;
    }();
    return files;
}

bool have_syntaxes(benchmark::State& state) {
    if (!installed().paths.empty()) return true;
    state.SkipWithError("no grammars in ../shared/testdata/textmate, or no python3");
    return false;
}

void header_only_ours(benchmark::State& state) {
    if (!have_syntaxes(state)) return;
    init_core();
    // Static, so that starting the eight threads falls outside the timed passes.
    static task_pool pool(8);
    catalogue const& c = installed();
    time_each_iteration(state, [&] {
        // Atomic because the tasks count failures from several threads; the total is looked at
        // after the loop, and one failure ends the process rather than leave a time for incomplete
        // work.
        std::atomic<int> failed{0};
        parallel_for<1>(&pool, size_t{0}, c.paths.size(), [&](size_t i) {
            // The tasks share the loader but have a context and a string table each. The cast is
            // needed because the context takes a non-const loader and installed() returns a const
            // catalogue.
            SyntaxCompileContext context(const_cast<test_support::memory_resource_loader*>(&c.loader), nullptr);
            context.use_cache = false;
            string_table table;
            make_compile_string_table(&table);
            if (!compile_syntax(&context, &table, c.paths[i], compile_header_only).ok()) ++failed;
        });
        if (failed) std::abort();
    });
}

void header_only_pyyaml(benchmark::State& state) {
    if (!have_syntaxes(state)) return;
    // Measured once, in Python. The texts are read by one expression and parsed by another, and
    // the multiplied list has every text parsed in full twenty times.
    static std::vector<double> const loads = python_load_seconds(
        "yaml, glob", "[open(p, encoding='utf-8').read() for p in sorted(glob.glob(sys.argv[1] + '/*.corvane-syntax'))] * " +
                          std::to_string(copies),
        "[yaml.load(d, Loader=yaml.CSafeLoader) for d in data]", installed().folder, iterations);
    replay_seconds(state, loads, "PyYAML's C loader did not run");
}

void full_compile_largest(benchmark::State& state) {
    if (!have_syntaxes(state)) return;
    init_core();
    catalogue const& c = installed();
    // Context, table, arena and syntax are new in every pass, so no pass starts from another's
    // results.
    time_each_iteration(state, [&] {
        SyntaxCompileContext context(const_cast<test_support::memory_resource_loader*>(&c.loader), nullptr);
        context.use_cache = false;
        string_table table;
        make_compile_string_table(&table);
        auto resolved = compile_syntax(&context, &table, c.largest, 0);
        if (!resolved.ok()) std::abort();
        memory_arena arena(4096);
        auto linked = link_resolved_syntax(&resolved.value(), table, &arena, c.largest);
        if (!linked.ok()) std::abort();
        CompiledSyntax syntax(c.largest);
        // The scope is looked up in the table that compile_syntax was given, so the same table has
        // to serve all three stages.
        auto built = compile_syntax_patterns(&syntax, &linked.value(), &arena, c.largest, table.string16(resolved.value().scope).str());
        if (!built.ok()) std::abort();
        benchmark::DoNotOptimize(syntax.contexts.size());
    });
}

}  // namespace

// Manual time makes the library report the seconds handed to it, which lets a replayed Python time
// stand beside ours.
BENCHMARK(header_only_ours)->Name("header_only/ours_task_pool")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(header_only_pyyaml)->Name("header_only/pyyaml_c_loader")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(full_compile_largest)->Name("full_compile/largest")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
