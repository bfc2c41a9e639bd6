/*
 * Times the decoding of UTF-8 to UTF-32 by convert_utf8_to_utf32 and by iconv. Both read the same
 * two generated texts, chosen by the benchmark's argument: one where nearly every word is ASCII
 * and one where most are not. This shows the gain from long ASCII runs apart from the cost of
 * multi-byte sequences.
 */
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <random>
#include <string>

#include "core/string_buffer.h"
#include "core/utf_conversions.h"

namespace {

// About 4 MB of UTF-8 text: words of 2 to 10 letters separated by blanks and
// line breaks. A word is ASCII with the given probability and otherwise in
// one of Latin-1, Cyrillic, CJK and emoji, so every sequence length occurs.
std::string mixed_text(double ascii_share) {
    std::mt19937 rng(1102);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    // First and last code point of each script, both included. In UTF-8 they take 1, 2, 2, 3 and 4
    // bytes per letter.
    static char32_t const scripts[][2] = {{U'a', U'z'}, {0xC0, 0xFF}, {0x410, 0x44F}, {0x4E00, 0x9FFF}, {0x1F600, 0x1F64F}};
    std::string text;
    while (text.size() < (4u << 20)) {
        // The share is one of words, not of bytes: a word that is not ASCII takes one of the other
        // four rows with equal chance.
        auto const& script = share(rng) < ascii_share ? scripts[0] : scripts[1 + rng() % 4];
        for (int n = 2 + static_cast<int>(rng() % 9); n > 0; --n) {
            char bytes[4];
            // The + 1 keeps the last code point in reach: Latin-1 gives 0xFF - 0xC0 + 1 = 64
            // letters.
            auto cp = static_cast<int>(script[0] + rng() % (script[1] - script[0] + 1));
            text.append(bytes, convert_codepoint_to_utf8_return_len(cp, bytes));
        }
        text += rng() % 10 == 0 ? '\n' : ' ';
    }
    return text;
}

std::string const& text_for(benchmark::State const& state) {
    // Both texts are built on the first call, before that benchmark's timed loop, and live until
    // the program ends, so the returned reference stays valid.
    static std::string const ascii_heavy = mixed_text(0.97), non_ascii_heavy = mixed_text(0.2);
    return state.range(0) ? non_ascii_heavy : ascii_heavy;
}

void bm_utf8_to_utf32_ours(benchmark::State& state) {
    std::string const& text = text_for(state);
    string_buffer buffer;
    for (auto _ : state) {
        u32substring out = convert_utf8_to_utf32(text, &buffer);
        benchmark::DoNotOptimize(out.end);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void bm_utf8_to_utf32_iconv(benchmark::State& state) {
    std::string const& text = text_for(state);
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    // ASCII is the worst case, with 4 bytes out for each byte in. The encoding name fixes the byte
    // order, so iconv adds no byte order mark that would need more room.
    std::string out(4 * text.size(), '\0');
    for (auto _ : state) {
        // Puts the descriptor back into its initial state, so nothing is carried over from the
        // iteration before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        size_t in_left = text.size();
        char* to = out.data();
        size_t out_left = out.size();
        size_t r = iconv(cd, &in, &in_left, &to, &out_left);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(to);
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Argument 0: ASCII-heavy text; 1: mostly non-ASCII.
BENCHMARK(bm_utf8_to_utf32_ours)->Name("utf8_to_utf32/ours")->Arg(0)->Arg(1);
BENCHMARK(bm_utf8_to_utf32_iconv)->Name("utf8_to_utf32/iconv")->Arg(0)->Arg(1);

}  // namespace
