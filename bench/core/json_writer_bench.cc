/*
 * Times turning a document tree into JSON text, compact and tab-indented, with our writer,
 * RapidJSON and nlohmann/json, and times updating an existing text with our rewriter. One builder
 * fills all three trees from the same numbers before the timed loop starts. Our loops and
 * RapidJSON's reuse one output buffer, while nlohmann's returns a new string each time. The
 * writers' throughput counts the bytes each produced itself, so a library with longer output is
 * credited with more bytes.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>
#include <string>

#include "core/json_rewriter.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/value.h"

namespace {

// A settings-like document: n objects of short strings, integers, doubles,
// booleans and a small array, the same content built for each library.
struct document {
    value ours;
    // RapidJSON documents can be moved but not copied, so this struct can only be moved or built
    // in place, as make_document's return does.
    rapidjson::Document rapid;
    nlohmann::json lohmann;
};

// Draws three numbers per setting, for the text, the count and the size, in separate statements so
// that their order is fixed. The fixed seed then gives each benchmark the same content for the
// same n.
document make_document(int n) {
    std::mt19937 rng(1122);
    std::uniform_int_distribution<int> number(0, 100000);
    document d;
    value_map top;
    d.rapid.SetObject();
    // The nodes and copied strings of the RapidJSON tree live in this allocator, which belongs to
    // the Document and so travels with it when d is returned.
    auto& alloc = d.rapid.GetAllocator();
    for (int i = 0; i < n; ++i) {
        std::string const key = "setting_" + std::to_string(i);
        std::string const text = "font face \"" + std::to_string(number(rng)) + "\"\tpath/to/file.txt";
        int const count = number(rng);
        // Dividing by 64 gives a value that a double holds exactly, with at most six decimals: 100
        // becomes 1.5625. The doubles therefore stay short in the output.
        double const size = number(rng) / 64.0;
        bool const flag = (i & 1) != 0;

        value_map member;
        member["name"] = value(text);
        member["count"] = value::make_int(count);
        member["size"] = value::make_double(size);
        member["enabled"] = value::make_bool(flag);
        member["list"] = value(value_array{value::make_int(1), value::make_int(2), value("three")});
        top[key] = value(std::move(member));

        rapidjson::Value r(rapidjson::kObjectType);
        // RapidJSON keeps insertion order. Adding these names alphabetically gives the order in
        // which nlohmann's sorted map writes them.
        r.AddMember("count", count, alloc);
        r.AddMember("enabled", flag, alloc);
        rapidjson::Value list(rapidjson::kArrayType);
        list.PushBack(1, alloc).PushBack(2, alloc).PushBack(rapidjson::Value("three", alloc), alloc);
        r.AddMember("list", list, alloc);
        // The overload with an allocator copies the characters. Without it the tree would point
        // into text, which dies at the end of this pass.
        r.AddMember("name", rapidjson::Value(text.c_str(), alloc), alloc);
        r.AddMember("size", size, alloc);
        // AddMember moves r into the tree and leaves it null, so r must be complete by now.
        d.rapid.AddMember(rapidjson::Value(key.c_str(), alloc), r, alloc);

        // nlohmann takes a brace list for an object only if each element is a pair starting with a
        // string. The outer list is one, while {1, 2, "three"} becomes an array.
        d.lohmann[key] = {{"name", text}, {"count", count}, {"size", size}, {"enabled", flag}, {"list", {1, 2, "three"}}};
    }
    d.ours = value(std::move(top));
    return d;
}

void bm_compact_ours(benchmark::State& state) {
    document const d = make_document(static_cast<int>(state.range(0)));
    string_buffer out;
    for (auto _ : state) {
        // Starting again from zero makes out.length after the loop the size of one document, which
        // the byte count multiplies by the iterations.
        out.length = 0;
        write_value(d.ours, &out);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.length));
}

void bm_compact_rapidjson(benchmark::State& state) {
    document const d = make_document(static_cast<int>(state.range(0)));
    rapidjson::StringBuffer out;
    for (auto _ : state) {
        out.Clear();
        // A RapidJSON writer takes one root value and then counts as complete, hence a new one for
        // each pass. Clear keeps the buffer's memory for reuse.
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        d.rapid.Accept(writer);
        benchmark::DoNotOptimize(out.GetString());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.GetSize()));
}

void bm_compact_nlohmann(benchmark::State& state) {
    document const d = make_document(static_cast<int>(state.range(0)));
    // Declared outside the loop because text dies with each pass. The output is the same every
    // time, so the last size stands for all.
    size_t n = 0;
    for (auto _ : state) {
        std::string const text = d.lohmann.dump();
        n = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void bm_pretty_ours(benchmark::State& state) {
    document const d = make_document(static_cast<int>(state.range(0)));
    string_buffer out;
    for (auto _ : state) {
        out.length = 0;
        write_pretty_value(d.ours, &out);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.length));
}

void bm_pretty_rapidjson(benchmark::State& state) {
    document const d = make_document(static_cast<int>(state.range(0)));
    rapidjson::StringBuffer out;
    for (auto _ : state) {
        out.Clear();
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
        // One tab per level, in place of RapidJSON's default of four spaces, to match the nlohmann
        // call below.
        writer.SetIndent('\t', 1);
        d.rapid.Accept(writer);
        benchmark::DoNotOptimize(out.GetString());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.GetSize()));
}

void bm_pretty_nlohmann(benchmark::State& state) {
    document const d = make_document(static_cast<int>(state.range(0)));
    size_t n = 0;
    for (auto _ : state) {
        // One tab per level; the default indent of -1 would give compact output.
        std::string const text = d.lohmann.dump(1, '\t');
        n = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// Rewriting a file with a value that changes one member in ten. No peer
// keeps comments and layout, so this one stands alone.
void bm_rewrite_ours(benchmark::State& state) {
    document const d = make_document(static_cast<int>(state.range(0)));
    string_buffer file;
    write_pretty_value(d.ours, &file);
    value changed = d.ours;
    int i = 0;
    for (auto& [key, member] : changed.as_object()) {
        // With 1000 settings this changes those at positions 0, 10, up to 990, 100 in all. The
        // generated counts lie between 0 and 100000, so -1 is sure to differ from the old number.
        if (i++ % 10 == 0) member.as_object()["count"] = value::make_int(-1);
    }
    // Built from pointers into file's storage, so file must stay alive and unchanged through the
    // loop. The result goes to a separate buffer, and each pass starts from the same old text.
    substring const text(file.data, file.data + file.length);
    string_buffer out;
    for (auto _ : state) {
        out.length = 0;
        write_update_value_in_place(changed, text, &out, line_ending::LF);
        benchmark::DoNotOptimize(out.data);
    }
    // Counts the text read, not the text written.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.length));
}

BENCHMARK(bm_compact_ours)->Name("json_write_compact/ours")->Arg(1000);
BENCHMARK(bm_compact_rapidjson)->Name("json_write_compact/rapidjson")->Arg(1000);
BENCHMARK(bm_compact_nlohmann)->Name("json_write_compact/nlohmann")->Arg(1000);
BENCHMARK(bm_pretty_ours)->Name("json_write_pretty/ours")->Arg(1000);
BENCHMARK(bm_pretty_rapidjson)->Name("json_write_pretty/rapidjson")->Arg(1000);
BENCHMARK(bm_pretty_nlohmann)->Name("json_write_pretty/nlohmann")->Arg(1000);
BENCHMARK(bm_rewrite_ours)->Name("json_rewrite/ours")->Arg(1000);

}  // namespace
