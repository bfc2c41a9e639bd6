/*
 * Times a binary record stream and a value encoder built on it, with plain string appends and raw
 * copies as yardsticks for the record half. One sample record is written over and over. The read
 * benchmarks first build their input with the stream under test, outside the timed loop, and then
 * both parse those same bytes. Results are kept from the optimiser, and items are counted as
 * records or rows.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/binary_stream.h"
#include "core/value_binary.h"

namespace {

// A record as messages hold them: a count, a position, a short name.
struct record {
    uint32_t count;
    double position;
    std::string name;
};

// Takes 28 bytes when written: 4 for the count, 8 for the position, 4 for the name's length and 12
// for its characters.
record const sample{42, 3.5, "a short name"};

void bm_write_ours(benchmark::State& state) {
    for (auto _ : state) {
        // Built anew in each pass, so growing the buffer from empty is part of the measured time,
        // as it is for the std::string rival.
        binary_output_stream out;
        for (int64_t i = 0; i < state.range(0); ++i) out << sample.count << sample.position << sample.name;
        benchmark::DoNotOptimize(out.begin);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The same bytes appended to a std::string.
void bm_write_std(benchmark::State& state) {
    for (auto _ : state) {
        std::string out;
        for (int64_t i = 0; i < state.range(0); ++i) {
            out.append(reinterpret_cast<char const*>(&sample.count), 4);
            out.append(reinterpret_cast<char const*>(&sample.position), 8);
            uint32_t const n = static_cast<uint32_t>(sample.name.size());
            out.append(reinterpret_cast<char const*>(&n), 4);
            out.append(sample.name);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

std::string records(int64_t n) {
    binary_output_stream out;
    for (int64_t i = 0; i < n; ++i) out << sample.count << sample.position << sample.name;
    return std::string(out.begin, out.end);
}

void bm_read_ours(benchmark::State& state) {
    std::string const bytes = records(state.range(0));
    for (auto _ : state) {
        binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
        // Shared by all records of a pass, so the name is overwritten rather than constructed for
        // each one.
        record r;
        for (int64_t i = 0; i < state.range(0); ++i) in >> r.count >> r.position >> r.name;
        benchmark::DoNotOptimize(r.name.data());
        benchmark::DoNotOptimize(in.ok());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// Unchecked copies: what the bounds checks cost.
void bm_read_memcpy(benchmark::State& state) {
    std::string const bytes = records(state.range(0));
    for (auto _ : state) {
        char const* p = bytes.data();
        record r;
        for (int64_t i = 0; i < state.range(0); ++i) {
            // Mirrors the layout the stream writes: count at 0, position at 4, name length at 12,
            // characters from 16. A change to that format must be made here too, or n is read from
            // the wrong place.
            std::memcpy(&r.count, p, 4);
            std::memcpy(&r.position, p + 4, 8);
            uint32_t n;
            std::memcpy(&n, p + 12, 4);
            r.name.assign(p + 16, n);
            p += 16 + n;
        }
        benchmark::DoNotOptimize(r.name.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

value sample_value(int64_t n) {
    value_array rows;
    for (int64_t i = 0; i < n; ++i) {
        value_map row;
        row["line"] = value::make_int(i);
        row["text"] = value("some text of a line");
        row["weight"] = value::make_double(0.5 * double(i));
        row["flags"] = value(value_array{value::make_bool(true), value()});
        rows.push_back(value(std::move(row)));
    }
    return value(std::move(rows));
}

void bm_value_encode_ours(benchmark::State& state) {
    value const v = sample_value(state.range(0));
    for (auto _ : state) {
        binary_output_stream out;
        out << v;
        benchmark::DoNotOptimize(out.begin);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_value_decode_ours(benchmark::State& state) {
    binary_output_stream out;
    out << sample_value(state.range(0));
    for (auto _ : state) {
        // Reads straight from the buffer of out, which was filled once before timing and has to
        // stay alive and unchanged through the loop.
        binary_input_stream in(out.begin, out.end);
        value v;
        in >> v;
        benchmark::DoNotOptimize(v.as_array().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(bm_write_ours)->Name("binary_write_records/ours")->Arg(16)->Arg(1024);
BENCHMARK(bm_write_std)->Name("binary_write_records/std_string")->Arg(16)->Arg(1024);
BENCHMARK(bm_read_ours)->Name("binary_read_records/ours")->Arg(16)->Arg(1024);
BENCHMARK(bm_read_memcpy)->Name("binary_read_records/memcpy")->Arg(16)->Arg(1024);
BENCHMARK(bm_value_encode_ours)->Name("value_binary_encode/ours")->Arg(100);
BENCHMARK(bm_value_decode_ours)->Name("value_binary_decode/ours")->Arg(100);

}  // namespace
