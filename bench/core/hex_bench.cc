/*
 * Measures hex encoding and decoding against Abseil on the same pseudo-random bytes. Input is
 * prepared before each timed loop, so the loops time only the conversions. Our side writes into a
 * buffer allocated once beforehand, while the Abseil side builds a new string in every iteration,
 * and that cost is part of its figure. The variable-length pairs also report throughput; the
 * fixed-length ones report time alone.
 */
#include <benchmark/benchmark.h>

#include <absl/strings/escaping.h>

#include <random>
#include <string>

#include "core/hex.h"

namespace {

std::string random_bytes(size_t n) {
    // The fixed seed gives both sides of a pair, and every run, the same bytes for a given length.
    std::mt19937 rng(16);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

void bm_encode_ours(benchmark::State& state) {
    std::string data = random_bytes(static_cast<size_t>(state.range(0)));
    // Two digits per byte and one spare character: 20 bytes get 41. hex_encode is not told the
    // capacity, so the room must be right here.
    std::string out(2 * data.size() + 1, '\0');
    for (auto _ : state) {
        hex_encode(data.data(), data.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_encode_absl(benchmark::State& state) {
    std::string data = random_bytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::string out = absl::BytesToHexString(data);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// The peer decoder does not validate its input; ours does.
void bm_decode_ours(benchmark::State& state) {
    std::string text = absl::BytesToHexString(random_bytes(static_cast<size_t>(state.range(0))));
    // Two digits make one byte. hex_decode learns the text's length but not the room in out.
    std::string out(text.size() / 2, '\0');
    for (auto _ : state) {
        bool ok = hex_decode(text.data(), text.size(), reinterpret_cast<unsigned char*>(out.data()));
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts decoded bytes, not digits: with Arg(4096) the text has 8192 digits, yet each
    // iteration adds 4096.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_decode_absl(benchmark::State& state) {
    std::string text = absl::BytesToHexString(random_bytes(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        std::string out = absl::HexStringToBytes(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Object names: 40- and 64-digit decoders.
template <bool (*fixed)(char const*, unsigned char*), size_t digits>
void bm_fixed_ours(benchmark::State& state) {
    std::string text = absl::BytesToHexString(random_bytes(digits / 2));
    // Sized for the longer form, 64 / 2 = 32 bytes; the 40-digit form fills 20. More than 64
    // digits would need a larger array.
    unsigned char out[32];
    for (auto _ : state) {
        // The text never changes, so an inlined decode could otherwise be computed once and reused
        // for all iterations.
        benchmark::DoNotOptimize(text.data());
        bool ok = fixed(text.data(), out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out);
    }
}

template <size_t digits>
void bm_fixed_absl(benchmark::State& state) {
    std::string text = absl::BytesToHexString(random_bytes(digits / 2));
    for (auto _ : state) {
        std::string out = absl::HexStringToBytes(text);
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(bm_encode_ours)->Name("hex_encode/ours")->Arg(20)->Arg(4096);
BENCHMARK(bm_encode_absl)->Name("hex_encode/absl")->Arg(20)->Arg(4096);
BENCHMARK(bm_decode_ours)->Name("hex_decode/ours")->Arg(20)->Arg(4096);
BENCHMARK(bm_decode_absl)->Name("hex_decode/absl")->Arg(20)->Arg(4096);
BENCHMARK(bm_fixed_ours<hex40_decode, 40>)->Name("hex40_decode/ours");
BENCHMARK(bm_fixed_absl<40>)->Name("hex40_decode/absl");
BENCHMARK(bm_fixed_ours<hex64_decode, 64>)->Name("hex64_decode/ours");
BENCHMARK(bm_fixed_absl<64>)->Name("hex64_decode/absl");

}  // namespace
