/*
 * Times wildcard_match in two uses: single patterns against single texts, beside the C library's
 * fnmatch, and a parsed exclude list against the names and folders of a small scan, which has no
 * peer. Patterns and entries are prepared before the timed loops, and throughput counts pairs or
 * files, not iterations.
 */
#include <benchmark/benchmark.h>
#include <fnmatch.h>

#include <string>
#include <vector>

#include "core/parsed_pattern.h"
#include "core/wildcard_match.h"

namespace {

struct pair {
    std::string pattern, text;
};

// Patterns of the kinds settings hold, against names and paths of a project.
std::vector<pair> const& pairs() {
    // Two of the eight pairs do not match, "*.pyc" with a .py name and the node_modules pattern
    // with a path under src, so failing is timed too. "*a*b*c*d" has several stars to place in a
    // text that repeats its letters.
    static std::vector<pair> const all = {
        {"*.pyc", "module_name.pyc"},
        {"*.pyc", "module_name.py"},
        {"*/node_modules/*", "/home/user/project/web/node_modules/pkg/index.js"},
        {"*/node_modules/*", "/home/user/project/web/src/components/index.js"},
        {"*_test.?c", "string_buffer_test.cc"},
        {"*a*b*c*d", "xxaxxbxxcxxexxaxxbxxcxxd"},
        {"Makefile", "Makefile"},
        {"*.min.*", "jquery.slim.min.js"},
    };
    return all;
}

void bm_match_ours(benchmark::State& state) {
    for (auto _ : state) {
        for (auto const& p : pairs()) benchmark::DoNotOptimize(wildcard_match(p.pattern, p.text, false));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pairs().size()));
}

// The C library's matcher, without FNM_PATHNAME so that '*' crosses '/' as ours does.
void bm_match_fnmatch(benchmark::State& state) {
    for (auto _ : state) {
        for (auto const& p : pairs()) benchmark::DoNotOptimize(fnmatch(p.pattern.c_str(), p.text.c_str(), 0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pairs().size()));
}

// A typical exclude list tested against the files of a scan.
void bm_file_list_ours(benchmark::State& state) {
    // The patterns are parsed once, outside the timed loop, so only the matching is measured.
    std::vector<parsed_pattern> list;
    for (char const* text : {"*.pyc", "*.o", "*.so", "*.class", ".git/", "node_modules/", "build/", "*.min.js",
                             "//generated/*", "__pycache__"})
        list.push_back(parse_pattern(text));
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 64; ++i) {
        // Every third name, 22 of the 64, ends in ".o" and fits a pattern of the list; the other
        // 42 end in ".cc", which none of its suffix patterns covers. The folders cycle through
        // part0 to part6.
        entries.push_back({"file" + std::to_string(i) + (i % 3 ? ".cc" : ".o"), "/home/user/project/src/part" + std::to_string(i % 7)});
    }
    for (auto _ : state) {
        for (auto const& [name, folder] : entries) benchmark::DoNotOptimize(wildcard_match(list, name, folder));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(entries.size()));
}

BENCHMARK(bm_match_ours)->Name("wildcard_match/ours");
BENCHMARK(bm_match_fnmatch)->Name("wildcard_match/fnmatch");
BENCHMARK(bm_file_list_ours)->Name("wildcard_file_list/ours");

}  // namespace
