// Colour schemes, on a generated 300-rule scheme and 10,000 distinct scope
// paths:
//   first_resolution: resolving every path once on a freshly loaded scheme,
//     against a naive resolver that scores every rule's selector text with
//     score_selector for each path and builds each style anew.
//   cached_lookup: Styler::style_for_scope of ids already seen, against a
//     probe of an unordered_map from id to style.
//   load_json / load_plist: loading the scheme from each format, against
//     Python's json and plistlib parsing the same files (timed in Python).
// Every case reports the median and the 90th percentile of its repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/support/median_and_tail.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tandril/text/syntax/compile_rule.h"
#include "tandril/text/syntax/styler.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/scheme_test_loader.h"

namespace {

// Times style resolution, style lookup and scheme loading on rules and scope paths drawn from
// fixed seeds. rules() feeds everything: json_scheme() and plist_scheme() write it out in two
// formats, and the naive resolver compiles it directly, so rival cases work on the same rules. The
// resolution and lookup cases turn scope_paths() into interned names before the clock starts and
// take a new styler from loaded(), which reads the JSON form through the shared loader(). The
// Python cases get the same scheme text on standard input and report through counters.
char const* const atoms[] = {"source", "meta", "keyword", "string", "comment", "entity", "name", "function",
                             "control", "quoted", "double", "single", "block", "variable", "parameter",
                             "constant", "numeric", "language", "storage", "type", "support", "class",
                             "punctuation", "definition", "begin", "end", "other", "c", "python", "js"};
constexpr int atom_count = sizeof atoms / sizeof atoms[0];

// Joins one to `most` atoms with dots; `most` must be at least 1, being a divisor. With most = 3 a
// draw of 2 adds two atoms, as in "string.quoted.double", and with most = 1 the result is a single
// atom.
std::string dotted(std::mt19937& rng, int most) {
    std::string out = atoms[rng() % atom_count];
    for (int n = static_cast<int>(rng() % most); n > 0; --n) out += std::string(".") + atoms[rng() % atom_count];
    return out;
}

// An empty colour or font style means the rule does not set it, and both scheme writers then leave
// the key out.
struct bench_rule {
    std::string scope;
    std::string foreground;
    std::string background;
    std::string font_style;
};

std::vector<bench_rule> const& rules() {
    static std::vector<bench_rule> const all = [] {
        std::mt19937 rng(300);
        std::vector<bench_rule> out;
        char const* const styles[] = {"", "bold", "italic", "bold italic"};
        for (int i = 0; i < 300; ++i) {
            bench_rule r;
            // The base selector has one to three atoms. A quarter of the rules get a parent scope
            // before it, a fifth an alternative after a comma and an eighth an exclusion, so a
            // rule with all three looks like "source string.quoted, meta - comment".
            r.scope = dotted(rng, 3);
            if (rng() % 4 == 0) r.scope = dotted(rng, 1) + " " + r.scope;
            if (rng() % 5 == 0) r.scope += ", " + dotted(rng, 2);
            if (rng() % 8 == 0) r.scope += " - " + dotted(rng, 1);
            char buf[8];
            // The mask keeps the value to six hex digits, so "#", the digits and the terminating
            // zero fill the eight bytes exactly.
            std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rng() & 0xffffff));
            // The colour is drawn before the choice to use it. Three quarters of the rules set a
            // foreground, a quarter a background and a third a font style, so about one rule in
            // eight sets nothing.
            if (rng() % 4) r.foreground = buf;
            std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rng() & 0xffffff));
            if (rng() % 4 == 0) r.background = buf;
            // Index 0, the empty style, is skipped, because empty already stands for unset.
            if (rng() % 3 == 0) r.font_style = styles[1 + rng() % 3];
            out.push_back(r);
        }
        return out;
    }();
    return all;
}

// Scopes and colours are written without escaping. That holds as long as the atoms and separators
// contain no quotes or backslashes.
std::string json_scheme() {
    std::ostringstream json;
    json << R"({"globals": {"background": "#202124", "foreground": "#e8eaed"}, "rules": [)";
    for (size_t i = 0; i < rules().size(); ++i) {
        bench_rule const& r = rules()[i];
        // The comma goes before every rule but the first, so none trails at the end of the array.
        json << (i ? ",\n" : "\n") << R"({"scope": ")" << r.scope << '"';
        if (!r.foreground.empty()) json << R"(, "foreground": ")" << r.foreground << '"';
        if (!r.background.empty()) json << R"(, "background": ")" << r.background << '"';
        if (!r.font_style.empty()) json << R"(, "font_style": ")" << r.font_style << '"';
        json << "}";
    }
    json << "]}";
    return json.str();
}

std::string plist_scheme() {
    std::ostringstream xml;
    // The first entry has no scope and carries the same default colours as "globals" in the JSON
    // form.
    xml << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>settings</key><array>
<dict><key>settings</key><dict><key>background</key><string>#202124</string><key>foreground</key><string>#e8eaed</string></dict></dict>
)";
    for (bench_rule const& r : rules()) {
        xml << "<dict><key>scope</key><string>" << r.scope << "</string><key>settings</key><dict>";
        if (!r.foreground.empty()) xml << "<key>foreground</key><string>" << r.foreground << "</string>";
        if (!r.background.empty()) xml << "<key>background</key><string>" << r.background << "</string>";
        // The key is fontStyle here but font_style in the JSON form.
        if (!r.font_style.empty()) xml << "<key>fontStyle</key><string>" << r.font_style << "</string>";
        xml << "</dict></dict>\n";
    }
    xml << "</array></dict></plist>\n";
    return xml.str();
}

std::vector<std::string> const& scope_paths() {
    static std::vector<std::string> const paths = [] {
        std::mt19937 rng(10000);
        std::vector<std::string> out;
        std::unordered_map<std::string, bool> seen;
        while (out.size() < 10000) {
            std::string path = "source." + std::string(atoms[rng() % atom_count]);
            // One to four more scopes follow the root, each of one to three atoms, as in "source.c
            // meta.block string.quoted.double".
            for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) path += " " + dotted(rng, 3);
            // A path drawn before is dropped and the loop draws again, so the result holds exactly
            // 10,000 different paths.
            if (seen.emplace(path, true).second) out.push_back(path);
        }
        return out;
    }();
    return paths;
}

test_support::scheme_test_loader& loader() {
    static test_support::scheme_test_loader* const shared = [] {
        test_support::prepare_scheme_loading();
        auto* l = new test_support::scheme_test_loader;
        l->files["Packages/Bench/Bench.corvane-color-scheme"] = json_scheme();
        return l;
    }();
    return *shared;
}

// Every call loads a new styler, so no case inherits styles resolved by another.
SP<SelectorStyler> loaded() {
    SP<SelectorStyler> styler(new SelectorStyler);
    styler->load(&loader(), "Packages/Bench/Bench.corvane-color-scheme");
    return styler;
}

void first_resolution(benchmark::State& state) {
    test_support::prepare_scheme_loading();
    ScopeNameTable scopes;
    std::vector<ScopeName const*> names;
    // Interning is done before the loop, so only the resolving of names is timed.
    for (auto const& p : scope_paths()) names.push_back(scopes.intern(p));
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a fresh Styler over a fresh scheme; with one kept from the last
        // pass, the paths would already have been seen. Loading happens with the clock stopped.
        Styler styler(loaded());
        state.ResumeTiming();
        // One scratch vector serves all the paths of a pass, so its memory can be used again from
        // call to call.
        std::vector<uint64_t> scratch;
        for (ScopeName const* name : names) benchmark::DoNotOptimize(styler.style_for_scope(name, &scratch));
    }
}

// Scores every rule for every path and builds each style, nothing shared.
void first_resolution_naive(benchmark::State& state) {
    test_support::prepare_scheme_loading();
    std::vector<RuleStyle> compiled;
    for (bench_rule const& r : rules()) {
        SchemeRule rule;
        rule.foreground.text = r.foreground;
        rule.background.text = r.background;
        rule.font_style.text = r.font_style;
        // The entry is added first and filled in place, which keeps compiled[i] in step with
        // rules()[i]. The scoring loop relies on that shared index.
        compiled.emplace_back();
        compile_rule(rule, nullptr, false, &compiled.back());
    }
    for (auto _ : state) {
        std::vector<std::pair<uint64_t, size_t>> matches;
        for (std::string const& path : scope_paths()) {
            matches.clear();
            for (size_t i = 0; i < rules().size(); ++i) {
                uint64_t score = score_selector(rules()[i].scope, path);
                // A score of zero means the selector does not match the path.
                if (score) matches.push_back({score, i});
            }
            // Ascending order lets later assignments win: the highest score decides, and on a tie
            // the later rule. Matches (9, 2), (5, 7) and (5, 3) are applied as rules 3, 7, 2, so
            // rule 2's foreground stands if it has one, otherwise rule 7's.
            std::sort(matches.begin(), matches.end());
            Style style;
            for (auto const& [score, i] : matches) {
                RuleStyle const& r = compiled[i];
                // Zero alpha marks a colour the rule does not set, so the value from a weaker rule
                // is kept.
                if (r.foreground.a != 0) style.foreground = r.foreground;
                if (r.background.a != 0) style.background = r.background;
                // Bold and italic are replaced together: a stronger "bold" rule also clears the
                // italic of a weaker one.
                if (r.font_style_set) style.bold = r.bold, style.italic = r.italic;
            }
            benchmark::DoNotOptimize(style);
        }
    }
}

void cached_lookup(benchmark::State& state) {
    test_support::prepare_scheme_loading();
    ScopeNameTable scopes;
    std::vector<ScopeName const*> names;
    for (auto const& p : scope_paths()) names.push_back(scopes.intern(p));
    Styler styler(loaded());
    // Resolves every name once, so that the timed loop only meets ids already seen.
    for (ScopeName const* name : names) styler.style_for_scope(name);
    // The same seed as in cached_lookup_unordered_map, over names in the same order, so both cases
    // look up the same sequence of paths.
    std::mt19937 rng(1);
    std::vector<ScopeName const*> tokens;
    for (int i = 0; i < 1000000; ++i) tokens.push_back(names[rng() % names.size()]);
    for (auto _ : state) {
        for (ScopeName const* name : tokens) benchmark::DoNotOptimize(styler.style_for_scope(name));
    }
}

void cached_lookup_unordered_map(benchmark::State& state) {
    test_support::prepare_scheme_loading();
    ScopeNameTable scopes;
    std::vector<ScopeName const*> names;
    for (auto const& p : scope_paths()) names.push_back(scopes.intern(p));
    Styler styler(loaded());
    std::unordered_map<int, Style const*> map;
    // The map stores the pointers the styler returns, so the styler has to stay alive while the
    // map is probed.
    for (ScopeName const* name : names) map[static_cast<int>(name->id)] = styler.style_for_scope(name);
    std::mt19937 rng(1);
    std::vector<int> tokens;
    for (int i = 0; i < 1000000; ++i) tokens.push_back(static_cast<int>(names[rng() % names.size()]->id));
    for (auto _ : state) {
        // The result of find needs no check, because every token's id was put into the map above.
        for (int id : tokens) benchmark::DoNotOptimize(map.find(id)->second);
    }
}

void load_scheme(benchmark::State& state, char const* path) {
    test_support::scheme_test_loader files;
    files.files["Packages/Bench/Bench.corvane-color-scheme"] = json_scheme();
    files.files["Packages/Bench/Bench.tmTheme"] = plist_scheme();
    for (auto _ : state) {
        state.PauseTiming();
        // Without the property-list cache, and without the JSON twin over the property list.
        test_support::scheme_test_loader fresh;
        // Only the format under test is copied, into a new loader for each iteration.
        fresh.files[path] = files.files[path];
        SP<SelectorStyler> styler(new SelectorStyler);
        state.ResumeTiming();
        benchmark::DoNotOptimize(styler->load(&fresh, path));
    }
}

void load_json(benchmark::State& state) { load_scheme(state, "Packages/Bench/Bench.corvane-color-scheme"); }
void load_plist(benchmark::State& state) { load_scheme(state, "Packages/Bench/Bench.tmTheme"); }

// Python's median and 90th percentile for parsing the text, in ms.
void python_parse(benchmark::State& state, std::string const& module, std::string const& call,
                  std::string const& text) {
    // The script reads all its input before the first clock reading and times only the parse call,
    // so Python's start and the pipe are left out. Of 200 sorted runs it prints entries 100 and
    // 180, turned from seconds into milliseconds.
    std::string const script = "import sys, time, statistics, " + module + "\n" +
                               "data = sys.stdin.buffer.read()\n" + "runs = []\n" + "for _ in range(200):\n" +
                               "    start = time.perf_counter()\n" + "    " + call + "\n" +
                               "    runs.append(time.perf_counter() - start)\n" + "runs.sort()\n" +
                               "print(runs[len(runs) // 2] * 1e3, runs[len(runs) * 9 // 10] * 1e3)\n";
    // If the script prints nothing, the reads below fail and both counters stay at zero.
    double median = 0, tail = 0;
    for (auto _ : state) {
        std::istringstream out(test_support::run_command({"python3", "-c", script}, text).out);
        out >> median >> tail;
    }
    // The figures to compare are these counters; the benchmark's own time covers the whole Python
    // process.
    state.counters["python_median_ms"] = median;
    state.counters["python_p90_ms"] = tail;
}

void python_json(benchmark::State& state) { python_parse(state, "json", "json.loads(data)", json_scheme()); }
void python_plistlib(benchmark::State& state) {
    python_parse(state, "plistlib", "plistlib.loads(data)", plist_scheme());
}

BENCHMARK(first_resolution)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(first_resolution_naive)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(cached_lookup)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(cached_lookup_unordered_map)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(load_json)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(load_plist)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
// One iteration is enough, as the script itself repeats the parse 200 times and works out the
// median and tail.
BENCHMARK(python_json)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(python_plistlib)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
