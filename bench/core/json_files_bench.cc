// Reading real JSON files (../shared/testdata/json/nativejson: canada.json,
// citm_catalog.json, twitter.json) with our reader and with RapidJSON in its
// lenient mode (comments and trailing commas, our reader's language). The
// files are read into memory before timing, and once, before timing, our
// values are checked against Python's json module reading the same file.
// Apart, ours and the peer (in a process of its own) take turns parse by
// parse on each file, their ratio, taken turn by turn, beside its goal.

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/core/pass_line.h"
#include "bench/core/peer_process.h"
#include "bench/core/taking_turns.h"
#include "core/json_reader.h"
#include "core/value.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"

namespace {

std::string hex_of(std::string const& bytes) {
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One line per scalar, container bracket and key, keys in sorted order,
// doubles by their bits and strings by their UTF-8 bytes, so that two readers
// agree exactly when their values do.
void flatten(value const& v, std::string* out) {
    switch (v.kind()) {
        case vkNULL: *out += "n\n"; break;
        case vkBOOL: *out += v.as_bool() ? "t\n" : "f\n"; break;
        case vkINT: *out += "i " + std::to_string(v.as_int()) + "\n"; break;
        case vkDOUBLE: *out += "d " + std::to_string(std::bit_cast<uint64_t>(v.as_double())) + "\n"; break;
        case vkSTRING: *out += "s " + hex_of(v.as_string()) + "\n"; break;
        case vkARRAY:
            *out += "[\n";
            for (value const& element : v.as_array()) flatten(element, out);
            *out += "]\n";
            break;
        default:
            *out += "{\n";
            for (auto const& [key, member] : v.as_object()) {
                *out += "k " + hex_of(key) + "\n";
                flatten(member, out);
            }
            *out += "}\n";
            break;
    }
}

constexpr char const* python_flatten = R"(
import json, struct, sys
out = []
def flatten(v):
    if v is None: out.append('n')
    elif v is True: out.append('t')
    elif v is False: out.append('f')
    elif isinstance(v, int): out.append('i %d' % v)
    elif isinstance(v, float): out.append('d %d' % struct.unpack('<Q', struct.pack('<d', v))[0])
    elif isinstance(v, str): out.append('s ' + v.encode('utf-8', 'surrogatepass').hex())
    elif isinstance(v, list):
        out.append('[')
        for e in v: flatten(e)
        out.append(']')
    else:
        out.append('{')
        for k in sorted(v, key=lambda k: k.encode('utf-8', 'surrogatepass')):
            out.append('k ' + k.encode('utf-8', 'surrogatepass').hex())
            flatten(v[k])
        out.append('}')
flatten(json.load(open(sys.argv[1], encoding='utf-8')))
sys.stdout.write('\n'.join(out) + '\n')
)";

struct json_file {
    std::string path;
    std::string text;
    std::string problem;  // why it cannot be measured
};

json_file const& file_of(std::string const& name) {
    static std::map<std::string, json_file> files;
    auto found = files.find(name);
    if (found != files.end()) return found->second;
    json_file& f = files[name];
    f.path = test_support::shared_testdata_dir() + "/json/nativejson/" + name;
    std::ifstream in(f.path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    f.text = bytes.str();
    if (!in || f.text.empty()) {
        f.problem = "cannot read " + f.path;
        return f;
    }
    value v;
    if (!parse_value(substring(f.text), &v, nullptr, nullptr, nullptr)) {
        f.problem = "our reader rejects " + f.path;
        return f;
    }
    std::string ours;
    flatten(v, &ours);
    test_support::command_output const python = test_support::run_command({"python3", "-c", python_flatten, f.path});
    if (python.exit_status != 0)
        f.problem = "python3 could not read " + f.path;
    else if (python.out != ours)
        f.problem = "our values differ from Python's for " + f.path;
    return f;
}

void bm_ours(benchmark::State& state, std::string const& name) {
    json_file const& f = file_of(name);
    if (!f.problem.empty()) return state.SkipWithError(f.problem.c_str());
    for (auto _ : state) {
        value v;
        if (!parse_value(substring(f.text), &v, nullptr, nullptr, nullptr)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
}

constexpr unsigned rapidjson_lenient = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;

// The peer in its default mode, whose doubles may be off by a unit in the
// last place, or with kParseFullPrecisionFlag, correctly rounded like ours.
template <unsigned flags = rapidjson_lenient>
void bm_rapidjson(benchmark::State& state, std::string const& name) {
    json_file const& f = file_of(name);
    if (!f.problem.empty()) return state.SkipWithError(f.problem.c_str());
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse<flags>(f.text.data(), f.text.size());
        if (document.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
}

void bm_rapidjson_full_precision(benchmark::State& state, std::string const& name) {
    bm_rapidjson<rapidjson_lenient | rapidjson::kParseFullPrecisionFlag>(state, name);
}

// Each parse is timed with the freeing of its tree, the peer's in its own
// process; the ratio is taken turn by turn ("medians_over" is the ratio of
// the two medians).
void bm_alternating(benchmark::State& state, std::string const& name) {
    pass_lines goals(state);
    json_file const& f = file_of(name);
    if (!f.problem.empty()) return state.SkipWithError(f.problem.c_str());
    peer_process peer([&] {
        rapidjson::Document document;
        document.Parse<rapidjson_lenient>(f.text.data(), f.text.size());
        return !document.HasParseError();
    });
    auto const ours = [&] {
        return ms_of([&] {
            value v;
            return parse_value(substring(f.text), &v, nullptr, nullptr, nullptr);
        });
    };
    std::vector<double> mine, theirs;
    if (!take_timed_turns(state, ours, [&] { return peer.run(); }, &mine, &theirs))
        return state.SkipWithError("parse failed");
    state.counters["ours_median_ms"] = at_percent(mine, 50);
    state.counters["rapidjson_median_ms"] = at_percent(theirs, 50);
    state.counters["medians_over"] = at_percent(mine, 50) / at_percent(theirs, 50);
    std::vector<double> const ratios = turn_ratios(mine, theirs);
    goals.add("ours_over_rapidjson", at_percent(ratios, 50), at_percent(ratios, 90), 1.0);
}

}  // namespace

BENCHMARK_CAPTURE(bm_ours, canada, std::string("canada.json"))
    ->Name("json_file_canada/ours")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(bm_rapidjson, canada, std::string("canada.json"))
    ->Name("json_file_canada/rapidjson")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(bm_rapidjson_full_precision, canada, std::string("canada.json"))
    ->Name("json_file_canada/rapidjson_full_precision")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(bm_ours, citm, std::string("citm_catalog.json"))
    ->Name("json_file_citm_catalog/ours")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(bm_rapidjson, citm, std::string("citm_catalog.json"))
    ->Name("json_file_citm_catalog/rapidjson")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(bm_ours, twitter, std::string("twitter.json"))
    ->Name("json_file_twitter/ours")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(bm_rapidjson, twitter, std::string("twitter.json"))
    ->Name("json_file_twitter/rapidjson")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

BENCHMARK_CAPTURE(bm_alternating, canada, std::string("canada.json"))
    ->Name("json_file_canada_alternating")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(61);
BENCHMARK_CAPTURE(bm_alternating, citm, std::string("citm_catalog.json"))
    ->Name("json_file_citm_catalog_alternating")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(61);
BENCHMARK_CAPTURE(bm_alternating, twitter, std::string("twitter.json"))
    ->Name("json_file_twitter_alternating")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(61);
