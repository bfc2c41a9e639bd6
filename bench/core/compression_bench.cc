/*
 * Measures compression and decompression through the project's wrapper and through direct zlib and
 * LZ4 calls on the same generated text. Inputs, and for decompression the packed bytes, are
 * prepared before the timed loop. The part of a benchmark name before the slash pairs the rivals.
 * Throughput counts uncompressed bytes in both directions, so the rates can be compared whatever
 * the compressed size.
 */
#include <benchmark/benchmark.h>

#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <random>
#include <string>

#include "core/cache_file.h"
#include "core/compression.h"

// Our wrapper against the libraries called directly, on settings-like text:
// the wrapper's own cost is the method switch, the HC state allocation and,
// for the buffer forms, sizing a std::string.

namespace {

// Strings together random picks from the words, with about one draw in 32 giving a single random
// byte instead, so the text is repetitive but not perfectly regular. The fixed seed gives rivals
// identical input for a given size.
std::string text_bytes(size_t n) {
    static char const* const words[] = {"\"font_size\": ", "12", ",\n", "    ", "\"theme\": ", "\"Default\"", "true"};
    std::mt19937 rng(42);
    std::string s;
    while (s.size() < n) s += rng() % 32 == 0 ? std::string(1, static_cast<char>(rng())) : words[rng() % 7];
    // The last piece may run past n, so the surplus is cut off to make the length exact.
    s.resize(n);
    return s;
}

void set_bytes(benchmark::State& state) { state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0)); }

// The method is a template argument so that one body serves methods 0, 1 and 3, each registered
// below under its own name.
template <int method>
void bm_compress_ours(benchmark::State& state) {
    std::string raw = text_bytes(static_cast<size_t>(state.range(0)));
    // The bound depends on the method as well as the size, and the buffer is allocated once,
    // outside the timing.
    std::string out(compressed_size_bound(method, raw.size()), '\0');
    for (auto _ : state) benchmark::DoNotOptimize(compress_data(method, raw.data(), raw.size(), out.data(), out.size()));
    set_bytes(state);
}

void bm_compress_zlib(benchmark::State& state) {
    std::string raw = text_bytes(static_cast<size_t>(state.range(0)));
    std::string out(compressBound(raw.size()), '\0');
    for (auto _ : state) {
        // Both input and output for zlib: it goes in as the room available and comes back as the
        // compressed length. It is set again in each pass so that the full capacity is offered
        // every time.
        uLongf n = out.size();
        benchmark::DoNotOptimize(compress(reinterpret_cast<Bytef*>(out.data()), &n,
                                          reinterpret_cast<Bytef const*>(raw.data()), raw.size()));
    }
    set_bytes(state);
}

void bm_compress_lz4(benchmark::State& state) {
    std::string raw = text_bytes(static_cast<size_t>(state.range(0)));
    std::string out(LZ4_compressBound(static_cast<int>(raw.size())), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(LZ4_compress_default(raw.data(), out.data(), static_cast<int>(raw.size()),
                                                      static_cast<int>(out.size())));
    }
    set_bytes(state);
}

void bm_compress_hc2_lz4(benchmark::State& state) {
    std::string raw = text_bytes(static_cast<size_t>(state.range(0)));
    std::string out(LZ4_compressBound(static_cast<int>(raw.size())), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            LZ4_compress_HC(raw.data(), out.data(), static_cast<int>(raw.size()), static_cast<int>(out.size()), 2));
    }
    set_bytes(state);
}

template <int method>
void bm_decompress_ours(benchmark::State& state) {
    std::string raw = text_bytes(static_cast<size_t>(state.range(0)));
    std::string packed;
    compress_to_buffer(method, raw.data(), raw.size(), &packed);
    // Kept across passes, so the string can reuse its storage instead of starting empty each time.
    std::string out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decompress_to_buffer(method, packed.data(), packed.size(), &out, raw.size()));
    }
    set_bytes(state);
}

void bm_decompress_zlib(benchmark::State& state) {
    std::string raw = text_bytes(static_cast<size_t>(state.range(0)));
    std::string packed;
    // Packed by the wrapper but unpacked by zlib itself, which relies on method 0 producing a
    // plain zlib stream with nothing added around it.
    compress_to_buffer(0, raw.data(), raw.size(), &packed);
    std::string out(raw.size(), '\0');
    for (auto _ : state) {
        uLongf n = out.size();
        benchmark::DoNotOptimize(uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
                                            reinterpret_cast<Bytef const*>(packed.data()), packed.size()));
    }
    set_bytes(state);
}

void bm_decompress_lz4(benchmark::State& state) {
    std::string raw = text_bytes(static_cast<size_t>(state.range(0)));
    std::string packed;
    // Method 3 is the high-compression one, yet the ordinary LZ4 decoder reads its output, since
    // both compressors share one block format. The wrapper must not add a header of its own for
    // this to work.
    compress_to_buffer(3, raw.data(), raw.size(), &packed);
    std::string out(raw.size(), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(LZ4_decompress_safe(packed.data(), out.data(), static_cast<int>(packed.size()),
                                                     static_cast<int>(out.size())));
    }
    set_bytes(state);
}

// A whole start-up cache's worth of data through the container.
void bm_cache_file_decode_ours(benchmark::State& state) {
    std::string raw = text_bytes(static_cast<size_t>(state.range(0)));
    std::string file, out;
    // The 1 and 2 given here are passed again when decoding; keep the two calls in step.
    encode_cache_file(raw.data(), raw.size(), 1, 2, &file);
    for (auto _ : state) benchmark::DoNotOptimize(decode_cache_file(file.data(), file.data() + file.size(), 1, 2, &out));
    set_bytes(state);
}

}  // namespace

BENCHMARK(bm_compress_ours<0>)->Name("compress_zlib/ours")->Arg(65536);
BENCHMARK(bm_compress_zlib)->Name("compress_zlib/zlib")->Arg(65536);
BENCHMARK(bm_compress_ours<1>)->Name("compress_lz4/ours")->Arg(4096)->Arg(65536);
BENCHMARK(bm_compress_lz4)->Name("compress_lz4/lz4")->Arg(4096)->Arg(65536);
BENCHMARK(bm_compress_ours<3>)->Name("compress_lz4hc2/ours")->Arg(4096)->Arg(65536);
BENCHMARK(bm_compress_hc2_lz4)->Name("compress_lz4hc2/lz4")->Arg(4096)->Arg(65536);
BENCHMARK(bm_decompress_ours<0>)->Name("decompress_zlib/ours")->Arg(65536);
BENCHMARK(bm_decompress_zlib)->Name("decompress_zlib/zlib")->Arg(65536);
BENCHMARK(bm_decompress_ours<3>)->Name("decompress_lz4/ours")->Arg(65536)->Arg(1 << 22);
BENCHMARK(bm_decompress_lz4)->Name("decompress_lz4/lz4")->Arg(65536)->Arg(1 << 22);
BENCHMARK(bm_cache_file_decode_ours)->Name("cache_file_decode/ours")->Arg(1 << 22);
// The plain LZ4 benchmark is registered a second time as the yardstick for the container: both
// yield 4 MiB (1 << 22) of the same text.
BENCHMARK(bm_decompress_lz4)->Name("cache_file_decode/lz4")->Arg(1 << 22);
