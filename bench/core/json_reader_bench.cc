#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <sys/resource.h>

#include <random>
#include <string>
#include <vector>

#include "bench/core/pass_line.h"
#include "bench/core/peer_process.h"
#include "bench/core/taking_turns.h"
#include "core/json_reader.h"
#include "core/value.h"
#include "tests/support/median_and_tail.h"

namespace {

// What a text may hold beyond strict JSON; each peer reads the richest form
// it supports.
enum class dialect { strict, comments, comments_and_trailing_commas, documented };

// A settings-like text of about 20 MB: an object of package sections, each a
// nested object of typical settings (numbers, flags, paths, strings with
// escapes, lists, nested colour tables), in the same order for every dialect.
std::string settings_corpus(dialect d) {
    std::mt19937 rng(20);
    bool comments = d != dialect::strict;
    bool trailing = d == dialect::comments_and_trailing_commas;
    std::string out = comments ? "// Generated settings\n{\n" : "{\n";
    char const* const words[] = {"font", "tab", "color", "scheme", "word", "wrap", "ruler", "gutter", "caret",
                                 "indent", "theme", "scroll", "margin", "spell", "highlight", "line"};
    auto word = [&] { return std::string(words[rng() % 16]); };
    int section = 0;
    while (out.size() < 20 * 1000 * 1000) {
        if (section) out += ",\n";
        if (comments && section % 3 == 0) out += "\t/* Section " + std::to_string(section) + " */\n";
        out += "\t\"package_" + std::to_string(section++) + "\": {\n";
        int members = 8 + static_cast<int>(rng() % 8);
        for (int m = 0; m < members; ++m) {
            std::string key = word() + "_" + word() + (m % 4 == 0 ? "_" + std::to_string(m) : "");
            out += "\t\t\"" + key + "\": ";
            switch (rng() % 7) {
            case 0: out += std::to_string(static_cast<int>(rng() % 200000) - 1000); break;
            case 1: out += std::to_string(rng() % 1000) + "." + std::to_string(rng() % 1000) + "e-2"; break;
            case 2: out += rng() % 2 ? "true" : "false"; break;
            case 3: out += "\"Packages/" + word() + "/" + word() + " " + word() + ".corvane-settings\""; break;
            case 4: out += "\"tab\\tseparated \\\"quoted\\\" caf\\u00e9 line\\nbreak\""; break;
            case 5:
                out += "[" + std::to_string(rng() % 120) + ", " + std::to_string(rng() % 120) + ", \"" + word() +
                       "\"" + (trailing ? ",]" : "]");
                break;
            default:
                out += "{\"foreground\": [" + std::to_string(rng() % 256) + ", 128, 64], \"alpha\": 0.75, \"name\": \"" +
                       word() + "\"" + (trailing ? ",}" : "}");
                break;
            }
            if (m + 1 < members || trailing) out += ",";
            if (comments && m % 5 == 2) out += " // " + word() + " " + word();
            out += "\n";
        }
        out += "\t}";
    }
    out += trailing ? ",\n}\n" : "\n}\n";
    return out;
}

// A default settings file: each setting under a few lines of line and block
// comments that document it, as the shipped defaults are, about 20 MB.
std::string const& documented_settings_corpus() {
    static std::string const text = [] {
        std::string out = "// Default settings\n{\n";
        for (int i = 0; out.size() < 20 * 1000 * 1000; ++i) {
            if (i) out += ",\n";
            out += "\t// The width of the setting, in pixels; zero means the theme decides, and a\n";
            out += "\t// negative value counts from the right-hand side of the window.\n";
            out += "\t/* Changed in a later version:\n\t * the old name still reads, but a warning says so.\n\t */\n";
            out += "\t\"setting_" + std::to_string(i) + "\": " + std::to_string(i % 997);
        }
        out += "\n}\n";
        return out;
    }();
    return text;
}

std::string const& corpus(dialect d) {
    if (d == dialect::documented) return documented_settings_corpus();
    static std::string const texts[] = {settings_corpus(dialect::strict), settings_corpus(dialect::comments),
                                        settings_corpus(dialect::comments_and_trailing_commas)};
    return texts[static_cast<int>(d)];
}

void parse_ours(benchmark::State& state, dialect d) {
    std::string const& text = corpus(d);
    for (auto _ : state) {
        value v;
        if (!parse_value(text, &v, nullptr, nullptr, nullptr)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

template <unsigned flags>
void parse_rapidjson(benchmark::State& state, dialect d) {
    std::string const& text = corpus(d);
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse<flags>(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void parse_nlohmann(benchmark::State& state, dialect d) {
    std::string const& text = corpus(d);
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text, nullptr, false, true);
        if (document.is_discarded()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void parse_simdjson(benchmark::State& state, dialect d) {
    simdjson::padded_string text(corpus(d));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element document;
        if (parser.parse(text).get(document)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

constexpr unsigned rapidjson_lenient = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;

// The pairs the settings reader is judged by, as repetitions of their median
// and tail.
void median_and_tail_ms(benchmark::internal::Benchmark* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); }

void parse_rapidjson_lenient(benchmark::State& state, dialect d) { parse_rapidjson<rapidjson_lenient>(state, d); }
void parse_rapidjson_strict(benchmark::State& state, dialect d) {
    parse_rapidjson<rapidjson::kParseDefaultFlags>(state, d);
}

BENCHMARK_CAPTURE(parse_ours, lenient, dialect::comments_and_trailing_commas)
    ->Name("json_parse_settings_lenient/ours")
    ->Apply(median_and_tail_ms);
BENCHMARK_CAPTURE(parse_rapidjson_lenient, lenient, dialect::comments_and_trailing_commas)
    ->Name("json_parse_settings_lenient/rapidjson")
    ->Apply(median_and_tail_ms);

// The peer reads comments but not trailing commas.
BENCHMARK_CAPTURE(parse_ours, comments, dialect::comments)
    ->Name("json_parse_settings_comments/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse_nlohmann, comments, dialect::comments)
    ->Name("json_parse_settings_comments/nlohmann")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(parse_ours, strict, dialect::strict)->Name("json_parse_settings_strict/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse_rapidjson_strict, strict, dialect::strict)
    ->Name("json_parse_settings_strict/rapidjson")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse_simdjson, strict, dialect::strict)
    ->Name("json_parse_settings_strict/simdjson")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(parse_ours, documented, dialect::documented)
    ->Name("json_parse_documented_settings/ours")
    ->Apply(median_and_tail_ms);
BENCHMARK_CAPTURE(parse_rapidjson_lenient, documented, dialect::documented)
    ->Name("json_parse_documented_settings/rapidjson")
    ->Apply(median_and_tail_ms);

// The lenient pair again, ours and the peer taking turns parse by parse (who
// goes first alternates), so both meet the same moments of a busy machine;
// each parse is timed with the freeing of its tree, the peer's in its own
// process (peer_process.h): in one process ours took about 14,000 fresh
// pages after a peer parse and none after its own. The page faults of our
// parses show the kernel's share: the allocator hands out pages it has
// given back since the last tree was freed.
long minor_page_faults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void parse_lenient_alternating(benchmark::State& state) {
    pass_lines goals(state);
    std::string const& text = corpus(dialect::comments_and_trailing_commas);
    peer_process peer([&] {
        rapidjson::Document document;
        document.Parse<rapidjson_lenient>(text.data(), text.size());
        return !document.HasParseError();
    });
    std::vector<double> page_faults;
    auto const ours = [&] {
        long const faults = minor_page_faults();
        double const ms = ms_of([&] {
            value v;
            return parse_value(text, &v, nullptr, nullptr, nullptr);
        });
        page_faults.push_back(static_cast<double>(minor_page_faults() - faults));
        return ms;
    };
    std::vector<double> mine, theirs;
    if (!take_timed_turns(state, ours, [&] { return peer.run(); }, &mine, &theirs))
        return state.SkipWithError("parse failed");
    state.counters["ours_median_ms"] = at_percent(mine, 50);
    state.counters["ours_p95_ms"] = at_percent(mine, 95);
    state.counters["ours_page_faults"] = at_percent(page_faults, 50);
    state.counters["rapidjson_median_ms"] = at_percent(theirs, 50);
    state.counters["rapidjson_p95_ms"] = at_percent(theirs, 95);
    auto const over = [&](std::size_t percent) { return at_percent(mine, percent) / at_percent(theirs, percent); };
    goals.add("ours_over_rapidjson", over(50), over(95), 1.2);
}

BENCHMARK(parse_lenient_alternating)
    ->Name("json_parse_settings_lenient_alternating")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31);

// What the settings file costs at least with our value model, whatever the
// reader does: making and freeing the same tree with no text to read (a deep
// copy of the parsed value), and the peer's own reading of the text with a
// handler that keeps nothing. Their sum against the peer's whole parse is
// the ratio no reader building `value` trees can go below.
void copy_parsed_tree(benchmark::State& state) {
    value parsed;
    if (!parse_value(corpus(dialect::comments_and_trailing_commas), &parsed, nullptr, nullptr, nullptr))
        return state.SkipWithError("parse failed");
    for (auto _ : state) {
        value copy = parsed;
        benchmark::DoNotOptimize(copy);
    }
}

void scan_rapidjson_lenient(benchmark::State& state) {
    std::string const& text = corpus(dialect::comments_and_trailing_commas);
    for (auto _ : state) {
        rapidjson::BaseReaderHandler<> keeps_nothing;
        rapidjson::Reader reader;
        rapidjson::StringStream in(text.c_str());
        if (reader.Parse<rapidjson_lenient>(in, keeps_nothing).IsError()) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(copy_parsed_tree)->Name("json_settings_floor/ours_tree_copy_and_free")->Unit(benchmark::kMillisecond);
BENCHMARK(scan_rapidjson_lenient)->Name("json_settings_floor/rapidjson_scan_only")->Unit(benchmark::kMillisecond);

}  // namespace
