// Reading property lists and cached syntax definitions, on the largest
// grammar of ../shared/testdata/textmate (c/Platform.tmLanguage, ~585 KB):
//   plist_xml: our XML read against libplist's plist_from_xml and Python's
//     plistlib (timed in Python, one load per iteration).
//   plist_cached: reading the binary form of the cache against the XML read.
//   definition_cached: read_syntax_definition from a current ".cache" file
//     against parsing the grammar's YAML form (scripts/tmlanguage-to-corvane-syntax).
// Every case reports the median and the 90th percentile of its iterations.

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/binary_stream.h"
#include "core/init_core.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/plist_binary.h"
#include "tandril/text/lexer/syntax_definition_cache.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace {

// Times several readers of one grammar, kept in function-local statics so that loading and
// converting it happen once, before the clock runs. Most cases go through timed(), which skips on
// an empty input, prepares the core and the plist keys, and passes the body to
// time_each_iteration. The plistlib case instead replays seconds measured inside one Python
// process. An empty string is the sign of a missing input all the way from file_text to timed(),
// while a read that fails on present input aborts the process, so an error path is never timed as
// a fast read.
constexpr int iterations = 25;

std::string grammar_path() { return test_support::shared_testdata_dir() + "/textmate/c/Platform.tmLanguage"; }

// A file that cannot be opened gives an empty string and no error, which is what timed() tests
// for.
std::string file_text(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string const& grammar_text() {
    static std::string const text = file_text(grammar_path());
    return text;
}

// The grammar's YAML form, made once.
std::string const& yaml_text() {
    static std::string const text = [] {
        std::string const out = (std::filesystem::temp_directory_path() / "corvane-plist-bench.corvane-syntax").string();
        // The exit status decides whether the output file is read at all, so a file left in the
        // temporary folder by an earlier run is not taken for this run's result after a failed
        // conversion.
        if (test_support::run_command({"python3", test_support::source_dir() + "/scripts/tmlanguage-to-corvane-syntax",
                                       grammar_path(), out})
                .exit_status != 0) {
            return std::string();
        }
        return file_text(out);
    }();
    return text;
}

// Every case skips without its input.
template <class Body>
void timed(benchmark::State& state, std::string const& input, Body body) {
    if (input.empty()) {
        state.SkipWithError("no c/Platform.tmLanguage in ../shared/testdata/textmate (or no python3)");
        return;
    }
    init_core();
    register_plist_keys();
    time_each_iteration(state, body);
    // The size is that of the XML text whichever form was read, so the rates of the XML, binary
    // and YAML cases compare directly. 585,000 bytes read in 10 ms count as 58.5 million bytes a
    // second, even when the binary form is smaller.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * grammar_text().size()));
}

void plist_xml_ours(benchmark::State& state) {
    timed(state, grammar_text(), [] {
        // A fresh copy is needed in each pass because the parse may alter its buffer, and
        // grammar_text() is shared by the other cases. The copy and the key table's setup are part
        // of the measured time.
        std::string text = grammar_text();  // parsed in place
        plist_key_table table;
        init_plist_key_table(&table);
        // Only a pointer is passed, with no length; the zero byte that ends a std::string's data
        // marks the end of the text.
        plist_result read = parse_plist_xml("Packages/C/Platform.tmLanguage", text.data(), &table);
        if (!read.ok()) std::abort();
        benchmark::DoNotOptimize(read.value().kind);
    });
}

void plist_xml_libplist(benchmark::State& state) {
    timed(state, grammar_text(), [] {
        plist_t root = nullptr;
        plist_from_xml(grammar_text().data(), static_cast<uint32_t>(grammar_text().size()), &root);
        if (!root) std::abort();
        // Freed inside the body, so the tree's release is timed here as it is in plist_xml_ours,
        // whose locals are destroyed before the clock stops.
        plist_free(root);
    });
}

void plist_xml_plistlib(benchmark::State& state) {
    // Static, so Python runs once even if the library calls this function again. Without the
    // grammar Python is not started, and the empty list makes replay_seconds skip the case.
    static std::vector<double> const loads =
        grammar_text().empty() ? std::vector<double>()
                               : python_load_seconds("plistlib", "open(sys.argv[1], 'rb').read()",
                                                     "plistlib.loads(data)", grammar_path(), iterations);
    replay_seconds(state, loads, "plistlib did not run");
}

void plist_cached(benchmark::State& state) {
    static std::string const binary = [] {
        if (grammar_text().empty()) return std::string();
        init_core();
        // The binary form is made before timed() gets to do its own setup, so the core and the
        // plist keys have to be prepared here as well.
        register_plist_keys();
        std::string text = grammar_text();
        plist_key_table table;
        init_plist_key_table(&table);
        plist_result read = parse_plist_xml("Packages/C/Platform.tmLanguage", text.data(), &table);
        if (!read.ok()) std::abort();
        binary_output_stream out;
        write_plist_value(out, read.value(), table);
        return std::string(out.begin, out.end);
    }();
    timed(state, binary, [] {
        // Each pass starts with a new key table, as the XML case does, so keys met in one pass do
        // not shorten the next.
        plist_key_table table;
        init_plist_key_table(&table);
        binary_input_stream in(binary.data(), binary.data() + binary.size());
        plist_value item;
        if (!read_plist_value(in, &item, &table)) std::abort();
        benchmark::DoNotOptimize(item.kind);
    });
}

constexpr char yaml_resource[] = "Packages/C/Platform.corvane-syntax";

test_support::memory_resource_loader& yaml_loader() {
    static test_support::memory_resource_loader loader;
    loader.files[yaml_resource].bytes = yaml_text();
    return loader;
}

// Both definition cases share this read and differ only in use_cache. The string table and the
// context are new in each call, so with the cache off nothing they hold carries over between
// passes.
void read_definition(bool use_cache) {
    string_table table;
    make_compile_string_table(&table);
    SyntaxCompileContext context(&yaml_loader(), nullptr);
    context.use_cache = use_cache;
    parse_result<SyntaxDefinition> read = read_syntax_definition(&context, yaml_resource, &table);
    if (!read.ok()) {
        std::fprintf(stderr, "%s\n", to_string(read.error()).c_str());
        std::abort();
    }
    benchmark::DoNotOptimize(read.value().contexts.size());
}

void definition_parsed(benchmark::State& state) {
    timed(state, yaml_text(), [] { read_definition(false); });
}

void definition_cached(benchmark::State& state) {
    // Must come before timed(), so that the timed reads find the cache written. The check for
    // empty text keeps a missing input from reaching the abort in read_definition before timed()
    // can skip the case.
    if (!yaml_text().empty()) read_definition(true);  // writes the cache
    timed(state, yaml_text(), [] { read_definition(true); });
}

}  // namespace

BENCHMARK(plist_xml_ours)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(plist_xml_libplist)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(plist_xml_plistlib)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(plist_cached)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(definition_parsed)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(definition_cached)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
