/*
 * Times the conversion of legacy single-byte text and of UTF-16LE to UTF-8, by convert_to_utf8 and
 * by iconv. The generators use fixed seeds, so both converters get the same bytes in every run.
 * run_ours and run_iconv hold the timed loops, and each benchmark only picks the text and the
 * encoding. Throughput counts input bytes, not output.
 */
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <random>
#include <string>

#include "core/string_buffer.h"
#include "core/text_encoding.h"

namespace {

constexpr text_encoding windows_1252 = 25;
constexpr text_encoding utf16_le = 36;

// Mostly ASCII prose with one accented letter in ten, as in a typical
// Western European file.
std::string windows_1252_text(size_t n) {
    std::mt19937 rng(1252);
    std::string text(n, '\0');
    // The bytes 0xC0 to 0xFF each become two bytes in UTF-8, so about a tenth of the text leaves
    // the ASCII path, at irregular places.
    for (char& c : text) c = rng() % 10 == 0 ? static_cast<char>(0xC0 + rng() % 64) : static_cast<char>('a' + rng() % 26);
    return text;
}

// Half ASCII, half other BMP letters, with an occasional surrogate pair.
std::string utf16le_text(size_t n) {
    std::mt19937 rng(16);
    std::string bytes;
    // Appends one code unit, low byte first: 0x0410 becomes 0x10, 0x04.
    auto unit = [&](unsigned u) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    };
    // A round adds 2 or 4 bytes, so asking for room for 4 never splits a pair or passes n. The
    // text may end 2 bytes short, which is why throughput uses its real size.
    while (bytes.size() + 4 <= n) {
        // Two rounds in a hundred write a surrogate pair: 0xD83D, 0xDE00 is U+1F600.
        unsigned const r = rng() % 100;
        if (r < 50) unit('a' + rng() % 26);
        else if (r < 98) unit(0x0400 + rng() % 0x100);
        else unit(0xD83D), unit(0xDE00 + rng() % 0x50);
    }
    return bytes;
}

void run_ours(benchmark::State& state, std::string const& input, text_encoding code) {
    string_buffer out;
    for (auto _ : state) {
        bool ok = convert_to_utf8(input.data(), input.data() + input.size(), code, &out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}

void run_iconv(benchmark::State& state, std::string const& input, char const* from) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    // Three times the input is enough for both encodings: a Windows-1252 byte needs at most 3
    // bytes of UTF-8, a UTF-16 unit of 2 bytes at most 3, and a surrogate pair 4 for its 4.
    std::string out(input.size() * 3, '\0');
    for (auto _ : state) {
        // iconv moves the pointers and lowers the counts as it goes, so all four are set anew for
        // each iteration.
        char* in = const_cast<char*>(input.data());
        size_t in_left = input.size();
        char* target = out.data();
        size_t out_left = out.size();
        size_t rc = iconv(cd, &in, &in_left, &target, &out_left);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}

void bm_code_page_ours(benchmark::State& state) {
    run_ours(state, windows_1252_text(size_t(state.range(0))), windows_1252);
}
void bm_code_page_iconv(benchmark::State& state) {
    run_iconv(state, windows_1252_text(size_t(state.range(0))), "CP1252");
}
void bm_utf16le_ours(benchmark::State& state) { run_ours(state, utf16le_text(size_t(state.range(0))), utf16_le); }
void bm_utf16le_iconv(benchmark::State& state) {
    run_iconv(state, utf16le_text(size_t(state.range(0))), "UTF-16LE");
}

BENCHMARK(bm_code_page_ours)->Name("code_page_to_utf8/ours")->Arg(32768);
BENCHMARK(bm_code_page_iconv)->Name("code_page_to_utf8/iconv")->Arg(32768);
BENCHMARK(bm_utf16le_ours)->Name("utf16le_to_utf8/ours")->Arg(32768);
BENCHMARK(bm_utf16le_iconv)->Name("utf16le_to_utf8/iconv")->Arg(32768);

}  // namespace
