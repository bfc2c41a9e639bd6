// The syntax catalogue, over 500 generated definitions (450 .corvane-syntax,
// 50 .tmLanguage) in a folder of packages on disk:
//   start_cached: a start that finds the summary cache current (the scan,
//     the cache read and the tables), against `find -printf '%p %T@'`
//     listing the same tree (process start included);
//   start_uncached: the same start with no cache (every definition's summary
//     read on the task pool, the cache written);
//   find_syntax_for_file: 100,000 generated file names, against one probe
//     per name of an std::unordered_map from extension to path;
//   find_by_first_line: 1,000 first lines against 200 rules, against
//     Oniguruma's onig_regset_search with the same patterns over the same
//     UTF-32 text.
// Every case reports the median and the 90th percentile of its repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/file_info.h"
#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/resource_loader.h"
#include "core/scan_dir.h"
#include "core/string_buffer.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "core/write_file.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "bench/tandril/text/syntax/catalogue_bench_inputs.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"

namespace {

using namespace catalogue_bench;

// Measures how long a SyntaxCatalogue takes to start and to answer lookups over a generated tree
// of definitions in the temporary directory. The tree is written once, on the first call of
// tree(), and removed at exit; folder_loader maps the catalogue's resource paths onto it. The
// start cases build a catalogue in every iteration and differ in whether the Cache folder is
// there, while the lookup cases build one before the loop and time only the queries. The peers
// list the same tree with find, or probe a map with the same names.
constexpr int definitions = 500;

// Resource paths map to files below one folder; searches walk it.
class folder_loader final : public resource_loader {
public:
    explicit folder_loader(std::string root) : root(std::move(root)) {}

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        return read_file((root + "/" + path.str()).c_str(), out, max_size, error);
    }
    void read_resource_async(substring, read_file_callback*, unsigned long) override {}
    bool stat_resource(substring path, file_info* out, string_buffer*) override {
        return stat_file((root + "/" + path.str()).c_str(), out);
    }
    bool stat_resource_dir(substring, file_info*, string_buffer*) override { return false; }
    bool resource_exists(substring path, resource_volume const*) override {
        return file_exists((root + "/" + path.str()).c_str());
    }
    bool write_resource(substring path, substring data, unsigned int flags) override {
        return write_file((root + "/" + path.str()).c_str(), data.begin, data.length(), flags);
    }
    // Success is judged by the error code, not by the result of create_directories, which is false
    // when the folder already exists.
    bool make_dir(substring path, bool) override {
        std::error_code ec;
        std::filesystem::create_directories(root + "/" + path.str(), ec);
        return !ec;
    }
    bool resolve_path(substring, string_buffer*) override { return false; }
    // Walks only the Packages folder, so files under Cache never turn up as resources.
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        std::vector<file_info> found;
        std::string const packages = root + "/Packages";
        scan_dir(packages, pattern, true, nullptr, nullptr, &found, arena);
        for (file_info f : found) {
            if (f.flags & file_info::directory) continue;
            // Cuts the root and its slash, giving back the form the other methods take: with root
            // /tmp/r, /tmp/r/Packages/P1/S1.corvane-syntax loses 7 characters and becomes
            // Packages/P1/S1.corvane-syntax. The copy lives in the caller's arena.
            f.path = dupstr(substring(f.path.begin + root.size() + 1, f.path.end), arena);
            results->push_back(f);
        }
    }
    void find_resource_variants(substring, bool, std::vector<file_info>*, memory_arena*) override {}
    // Takes ownership and deletes the listener at once, as this loader never reports a change; the
    // two removals therefore have nothing to undo.
    void add_listener(void*, resource_change_listener* listener) override { delete listener; }
    void remove_listener(resource_change_listener*) override {}
    void remove_listeners(void*) override {}

    // Held without a trailing slash: every method adds its own, and find_resources counts one
    // character for it.
    std::string const root;
};

// The x keeps the two numbers apart: without it (1, 23) and (12, 3) would both give e123.
std::string ext_of(int i, int k) { return "e" + std::to_string(i) + "x" + std::to_string(k); }

struct generated_tree {
    std::string root;
    generated_tree() {
        init_core();
        register_plist_keys();
        // An existing pool is kept; one is created only when the process has none yet.
        if (!global_task_pool()) init_task_pool();
        root = (std::filesystem::temp_directory_path() / "corvane-catalogue-bench").string();
        std::error_code ec;
        // The folder name is fixed, so whatever an earlier run left there, its cache included, has
        // to go before the new tree is written.
        std::filesystem::remove_all(root, ec);
        for (int i = 0; i < definitions; ++i) {
            std::string const n = std::to_string(i);
            // Spreads the files over 40 folders: P0 to P19 get 13 each, P20 to P39 get 12.
            std::string const folder = root + "/Packages/P" + std::to_string(i % 40);
            std::filesystem::create_directories(folder, ec);
            std::string body;
            std::string path;
            // Indices ending in 9 become property lists, 50 of the 500. They list two extensions
            // where the YAML definitions list three. The first 200 indices also carry a first-line
            // rule, 20 of them in property lists.
            if (i % 10 == 9) {
                path = folder + "/L" + n + ".tmLanguage";
                body = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>name</key><string>L" + n +
                       "</string><key>scopeName</key><string>source.l" + n +
                       "</string><key>fileTypes</key><array><string>" + ext_of(i, 0) + "</string><string>" +
                       ext_of(i, 1) + "</string></array>" +
                       (i < rules ? "<key>firstLineMatch</key><string>" + first_line_rule(i) + "</string>" : "") +
                       "<key>patterns</key><array><dict><key>match</key><string>\\w+</string><key>name</key>"
                       "<string>w</string></dict></array></dict></plist>";
            } else {
                path = folder + "/S" + n + ".corvane-syntax";
                // The rule stands in single quotes because YAML then takes its backslashes
                // literally.
                body = "%YAML 1.2\n---\nname: S" + n + "\nscope: source.s" + n + "\nfile_extensions: [" +
                       ext_of(i, 0) + ", " + ext_of(i, 1) + ", " + ext_of(i, 2) + "]\n" +
                       (i < rules ? "first_line_match: '" + first_line_rule(i) + "'\n" : "") + "contexts:\n  main:\n";
                for (int k = 0; k < 40; ++k)
                    body += "    - match: '\\bk" + std::to_string(k) + "\\b'\n      scope: keyword.k" +
                            std::to_string(k) + "\n";
            }
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before the next one is begun.
            std::ofstream(path) << body;
        }
    }
    ~generated_tree() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Removes the cache alone and leaves the definitions. A missing folder is no error, so it may
    // be called before any cache exists.
    void drop_cache() const {
        std::error_code ec;
        std::filesystem::remove_all(root + "/Cache", ec);
    }
};

generated_tree const& tree() {
    static generated_tree const made;
    return made;
}

// The catalogue built and destroyed before the loop leaves a current cache behind, so the case
// does not depend on which others ran before it.
void start_cached(benchmark::State& state) {
    folder_loader loader(tree().root);
    { SyntaxCatalogue warm(&loader, nullptr, nullptr); }
    for (auto _ : state) {
        SyntaxCatalogue c(&loader, nullptr, nullptr);
        benchmark::DoNotOptimize(c.change_value.current());
    }
}

void start_uncached(benchmark::State& state) {
    folder_loader loader(tree().root);
    for (auto _ : state) {
        // Each uncached start writes the cache again, so it must be dropped before every
        // iteration, with the clock stopped to keep the deletion out of the result.
        state.PauseTiming();
        tree().drop_cache();
        state.ResumeTiming();
        SyntaxCatalogue c(&loader, nullptr, nullptr);
        benchmark::DoNotOptimize(c.change_value.current());
    }
}

void find_printf(benchmark::State& state) {
    std::string const packages = tree().root + "/Packages";
    for (auto _ : state) {
        // No shell is involved: find itself receives the backslash and n, and turns them into a
        // line break.
        auto listed = test_support::run_command({"find", packages, "-printf", "%p %T@\\n"});
        if (listed.exit_status != 0) state.SkipWithError("find failed");
        benchmark::DoNotOptimize(listed.out.size());
    }
}

std::vector<std::string> generated_names() {
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) {
        // The multiplier shares no factor with 500, so neighbouring names fall on distant
        // definitions: i = 5 gives 39595 % 500 = 95 and the name src/module5/file5.e95x1. The
        // largest product, 791,892,081, still fits an int.
        int const d = (i * 7919) % definitions;
        // Every fourth name has an extension nobody lists.
        std::string const ext = i % 4 == 3 ? "none" + std::to_string(i % 97) : ext_of(d, i % 2);
        names.push_back("src/module" + std::to_string(i % 300) + "/file" + std::to_string(i) + "." + ext);
    }
    return names;
}

void find_syntax_for_file(benchmark::State& state) {
    folder_loader loader(tree().root);
    SyntaxCatalogue c(&loader, nullptr, nullptr);
    std::vector<std::string> const names = generated_names();
    size_t found = 0;
    for (auto _ : state)
        for (std::string const& name : names) found += c.find_syntax_for_file(name).empty() ? 0 : 1;
    benchmark::DoNotOptimize(found);
}

// The map also holds a third extension for the property lists, which their files do not list; the
// names use only the first two, so this adds no hits.
void unordered_map_probe(benchmark::State& state) {
    std::unordered_map<std::string, std::string> by_extension;
    for (int i = 0; i < definitions; ++i)
        for (int k = 0; k < 3; ++k) by_extension[ext_of(i, k)] = "Packages/P/S" + std::to_string(i);
    std::vector<std::string> const names = generated_names();
    size_t found = 0;
    for (auto _ : state) {
        for (std::string const& name : names) {
            // Every generated name has its last dot right before the extension, so rfind always
            // succeeds. Cutting the extension out is part of the timed probe.
            size_t const dot = name.rfind('.');
            found += by_extension.count(name.substr(dot + 1));
        }
    }
    benchmark::DoNotOptimize(found);
}

void find_by_first_line(benchmark::State& state) {
    folder_loader loader(tree().root);
    SyntaxCatalogue c(&loader, nullptr, nullptr);
    std::vector<std::u32string> const lines = generated_lines();
    size_t found = 0;
    for (auto _ : state)
        for (std::u32string const& line : lines) found += c.find_by_first_line(line).empty() ? 0 : 1;
    benchmark::DoNotOptimize(found);
}

}  // namespace

BENCHMARK(start_cached)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(start_uncached)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(find_printf)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
// One iteration is a pass over all 100,000 names, so 1 ms reported means 10 ns a name.
BENCHMARK(find_syntax_for_file)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(unordered_map_probe)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(find_by_first_line)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
