/*
 * Times two ways of putting a text together, many small appends and one concatenation of four
 * pieces, each with string_buffer and with a std::string peer. The append pair starts from an
 * empty buffer in every iteration, so growth is part of the time, while the concatenation pair
 * keeps one buffer across iterations.
 */
#include <benchmark/benchmark.h>

#include <absl/strings/str_cat.h>

#include <string>

#include "core/string_buffer.h"

namespace {

// Builds a text of state.range(0) bytes from short pieces, as a line or a
// path is put together; the buffer lives on the stack.
void bm_append_ours(benchmark::State& state) {
    substring piece("word, ");
    for (auto _ : state) {
        // The piece has 6 bytes, so the loop stops at the first multiple of 6 that reaches the
        // argument: 402 bytes for 400.
        string_buffer b;
        while (b.length < static_cast<unsigned long>(state.range(0))) b.append(piece);
        benchmark::DoNotOptimize(b.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_append_std(benchmark::State& state) {
    std::string piece("word, ");
    for (auto _ : state) {
        std::string b;
        while (b.size() < static_cast<size_t>(state.range(0))) b.append(piece);
        benchmark::DoNotOptimize(b.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_concat_ours(benchmark::State& state) {
    string_buffer b;
    for (auto _ : state) benchmark::DoNotOptimize(concat(&b, "/home/user/projects", "/", "file", ".txt").begin);
}

void bm_concat_absl(benchmark::State& state) {
    std::string b;
    for (auto _ : state) {
        // StrAppend adds to what is there, so without this the text would grow by 28 bytes per
        // iteration.
        b.clear();
        absl::StrAppend(&b, "/home/user/projects", "/", "file", ".txt");
        benchmark::DoNotOptimize(b.data());
    }
}

BENCHMARK(bm_append_ours)->Name("string_buffer_append/ours")->Arg(400)->Arg(100000);
BENCHMARK(bm_append_std)->Name("string_buffer_append/std")->Arg(400)->Arg(100000);
BENCHMARK(bm_concat_ours)->Name("string_buffer_concat/ours");
BENCHMARK(bm_concat_absl)->Name("string_buffer_concat/absl");

}  // namespace
