// Keymaps of 40 packages (5,000 bindings, with comments and trailing
// commas) read through load_value_async into the table the windows use,
// against RapidJSON parsing the same files; and the cached lookup of the
// binding shown for a command against a plain hash map probe.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/init_core.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/package_loader.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/parse_key_bindings.h"
#include "ui/menus/load_value_async.h"

namespace {

// Generates the keymap files in memory once and shares them between the benchmarks that need them.
// The load path goes from load_value_async to the install callback, which parses into a source
// table and copies that into the combined one; RapidJSON only builds documents from the same
// bytes. The lookup pair asks for the same 700 command names, one from the combined table and one
// from a hash map.
constexpr int package_count = 40;
constexpr int bindings_per_package = 125;

char const* const modifiers[] = {"ctrl+", "shift+", "alt+", "ctrl+shift+", "super+", "ctrl+alt+"};
char const* const names[] = {"a",  "b",  "c",     "d",  "e",  "f",      "g",      "h",      "i",  "j",   "k",
                             "l",  "m",  "n",     "o",  "p",  "q",      "r",      "s",      "t",  "u",   "v",
                             "w",  "x",  "y",     "z",  "0",  "1",      "2",      "3",      "4",  "5",   "6",
                             "7",  "8",  "9",     "f1", "f2", "f3",     "f4",     "f5",     "f6", "f7",  "f8",
                             "up", "down", "left", "right", "enter", "pageup", "pagedown", "home", "end", "tab"};
constexpr int name_count = sizeof names / sizeof names[0];

// The modifier changes fastest, then the name: key(0) is "ctrl+a" and key(7) is "shift+b". With 6
// modifiers and 54 names the result repeats after 324.
std::string key(int n) { return std::string(modifiers[n % 6]) + names[(n / 6) % name_count]; }

// Package p's keymap: chords of two keys, and every fiftieth binding
// rebinding the keys of one of an earlier package.
std::string keymap(int p) {
    std::string text = "// Package " + std::to_string(p) + "\n[\n";
    for (int i = 0; i < bindings_per_package; ++i) {
        int const n = p * bindings_per_package + i;
        // For p = 1 and i = 24, n is 149 and k becomes 24, so this binding takes the keys of
        // binding 24 in package 0. The binding copied is never a rebinding itself, as its number
        // ends in 24 or 74. Package 0 has nothing earlier to copy.
        int const k = n % 50 == 49 && p > 0 ? n - bindings_per_package : n;
        // The first key repeats every 324 bindings, and the second tells those apart: binding 0 is
        // "ctrl+a", "ctrl+a" and binding 324 is "ctrl+a", "shift+o". Below 5,000, different values
        // of k give different pairs, so shared keys come only from the rebinding above. Changing
        // the counts or the formula can break this.
        std::string const keys = "\"" + key(k) + "\", \"" + key(k / (6 * name_count) + 7 * (k % 13)) + "\"";
        text += "    {\"keys\": [" + keys + "], \"command\": \"command_" + std::to_string(n % 700) + "\"";
        if (n % 3 == 0)
            text += ", \"args\": {\"by\": \"words\", \"forward\": " + std::string(n % 2 ? "true" : "false") + "}";
        if (n % 4 == 0)
            text += ", \"context\": [{\"key\": \"selector\", \"operator\": \"equal\", \"operand\": \"source." +
                    std::to_string(n % 9) + "\", \"match_all\": true},]";
        text += "}, /* binding " + std::to_string(n) + " */\n";
    }
    return text + "]\n";
}

test_support::package_loader& packages() {
    static test_support::package_loader* loaded = [] {
        init_core();
        auto* l = new test_support::package_loader;
        // Numbering from 100 keeps three digits in each name, so text order and package order
        // agree.
        for (int p = 0; p < package_count; ++p)
            l->files["Packages/P" + std::to_string(100 + p) + "/Default.corvane-keymap"].bytes = keymap(p);
        return l;
    }();
    return *loaded;
}

// Holds plain pointers to both tables, which must therefore outlive the load. The source table is
// reused between loads and cleared first, so that old bindings do not stay beside the new ones.
struct install : load_value_callback {
    install(key_binding_table* source, key_binding_table* combined) : source(source), combined(combined) {}
    void loaded(substring, value const& v, std::vector<error> const&) override {
        source->clear();
        parse_key_bindings(v, source);
        combined->assign(*source);
    }
    key_binding_table* source;
    key_binding_table* combined;
};

void keymaps_through_load_value_async(benchmark::State& state) {
    test_support::package_loader& files = packages();
    key_binding_table source, combined;
    for (auto _ : state) {
        // The table is read right after this call, which relies on the callback having run by the
        // time it returns.
        load_value_async("Default.corvane-keymap", false, &files, new install(&source, &combined));
        benchmark::DoNotOptimize(combined.bindings().data());
    }
    state.counters["bindings"] = static_cast<double>(combined.bindings().size());
}

void rapidjson_parses_the_keymaps(benchmark::State& state) {
    test_support::package_loader& files = packages();
    // Both flags are required: the generated text has a comment after each binding and a comma
    // before the closing brackets.
    constexpr unsigned flags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;
    for (auto _ : state) {
        std::size_t elements = 0;
        for (auto const& [path, file] : files.files) {
            rapidjson::Document doc;
            doc.Parse<flags>(file.bytes.data(), file.bytes.size());
            // A failed parse leaves the document null, which counts as zero elements.
            elements += doc.IsArray() ? doc.Size() : 0;
        }
        benchmark::DoNotOptimize(elements);
    }
}

// The same range as the n % 700 in keymap, so each name belongs to at least one binding.
std::vector<std::string> shown_commands() {
    std::vector<std::string> commands;
    for (int i = 0; i < 700; ++i) commands.push_back("command_" + std::to_string(i));
    return commands;
}

void cached_find_binding_for_command(benchmark::State& state) {
    key_binding_table source, combined;
    load_value_async("Default.corvane-keymap", false, &packages(), new install(&source, &combined));
    std::vector<std::string> const commands = shown_commands();
    // Looks up each command once before timing, so that the measured loop sees repeated lookups
    // only. One iteration covers all 700 names, as in the hash map probe.
    for (std::string const& c : commands) combined.find_binding_for_command(c);
    for (auto _ : state) {
        for (std::string const& c : commands) benchmark::DoNotOptimize(combined.find_binding_for_command(c));
    }
}

void unordered_map_probe(benchmark::State& state) {
    std::unordered_map<std::string, std::size_t> map;
    std::vector<std::string> const commands = shown_commands();
    for (std::size_t i = 0; i < commands.size(); ++i) map.emplace(commands[i], i);
    for (auto _ : state) {
        for (std::string const& c : commands) benchmark::DoNotOptimize(map.find(c));
    }
}

}  // namespace

namespace {

void in_milliseconds(benchmark::internal::Benchmark* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); }
void in_microseconds(benchmark::internal::Benchmark* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); }

}  // namespace

BENCHMARK(keymaps_through_load_value_async)->Apply(in_milliseconds);
BENCHMARK(rapidjson_parses_the_keymaps)->Apply(in_milliseconds);
BENCHMARK(cached_find_binding_for_command)->Apply(in_microseconds);
BENCHMARK(unordered_map_probe)->Apply(in_microseconds);

int main(int argc, char** argv) { return run_benchmarks_interleaved(argc, argv); }
