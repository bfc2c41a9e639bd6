/*
 * Measures base64 encoding and decoding throughput of the program's own functions against Abseil's
 * web-safe variants, on the same pseudo-random bytes at two sizes. Both decoders read text that
 * Abseil encoded, so neither side's input depends on our encoder.
 */
#include <benchmark/benchmark.h>

#include <absl/strings/escaping.h>

#include <random>
#include <string>

#include "core/base64.h"

namespace {

std::string random_bytes(size_t n) {
    // The fixed seed gives equal bytes for equal `n`, so paired benchmarks work on identical
    // input.
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

void bm_encode_ours(benchmark::State& state) {
    std::string data = random_bytes(static_cast<size_t>(state.range(0)));
    // Allocated once outside the loop, so the timing holds no allocation for our output.
    std::string out(base64_encoded_size(data.size()) + 1, '\0');
    for (auto _ : state) {
        base64_encode(data.data(), data.size(), out.data(), false);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_encode_absl(benchmark::State& state) {
    std::string data = random_bytes(static_cast<size_t>(state.range(0)));
    // Keeps its capacity between iterations, so later passes can reuse the first one's storage.
    std::string out;
    for (auto _ : state) {
        absl::WebSafeBase64Escape(data, &out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_decode_ours(benchmark::State& state) {
    std::string text = absl::WebSafeBase64Escape(random_bytes(static_cast<size_t>(state.range(0))));
    std::string out(base64_decoded_size(text.size()), '\0');
    for (auto _ : state) {
        bool ok = base64_decode(text.data(), text.size(), out.data(), false);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts decoded bytes, not characters read: for 4096 the text is 5462 characters, yet 4096 is
    // credited, which keeps rates comparable with encoding.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_decode_absl(benchmark::State& state) {
    std::string text = absl::WebSafeBase64Escape(random_bytes(static_cast<size_t>(state.range(0))));
    std::string out;
    for (auto _ : state) {
        bool ok = absl::WebSafeBase64Unescape(text, &out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// 30 bytes divide evenly into three-byte groups (40 characters); 4096 leaves one byte over, so the
// tail is exercised too.
BENCHMARK(bm_encode_ours)->Name("base64_encode/ours")->Arg(30)->Arg(4096);
BENCHMARK(bm_encode_absl)->Name("base64_encode/absl")->Arg(30)->Arg(4096);
BENCHMARK(bm_decode_ours)->Name("base64_decode/ours")->Arg(30)->Arg(4096);
BENCHMARK(bm_decode_absl)->Name("base64_decode/absl")->Arg(30)->Arg(4096);

}  // namespace
