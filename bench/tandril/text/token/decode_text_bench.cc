// Decoding throughput of decode_text against iconv(3), both fed the same
// generated 100 MB buffer in the file reader's 32 KiB pieces and writing
// UTF-32 into one reused output block.

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tandril/text/token/encoding/decode_text.h"

namespace {

// Large enough that one pass outlasts timer noise. The generators use it as a minimum: UTF-8 and
// UTF-16 stop after the character that reaches it, so they end up to 3 or 2 bytes over rather than
// cut through a character.
constexpr size_t buffer_size = 100u << 20;
constexpr size_t piece_size = 32768;

// Source-code-like text: mostly ASCII with line breaks, an accented letter
// or Cyrillic word now and then, some CJK comments and a few emoji.
std::u32string mixed_text(size_t characters) {
    // A fixed seed gives the same text in every run, so timings of separate runs compare. It also
    // makes a shorter text a prefix of a longer one. The ranges below contain no surrogates, which
    // would make the encoded bytes invalid.
    std::mt19937 rng(38);
    std::u32string text;
    text.reserve(characters);
    while (text.size() < characters) {
        unsigned const r = rng() % 100;
        if (r < 3) text += U'\n';
        else if (r < 85) text += static_cast<char32_t>(U' ' + rng() % 95);
        else if (r < 93) text += static_cast<char32_t>(0x00C0 + rng() % 0x3C0);
        else if (r < 99) text += static_cast<char32_t>(0x4E00 + rng() % 0x5000);
        else text += static_cast<char32_t>(0x1F600 + rng() % 0x50);
    }
    return text;
}

std::string const& utf8_buffer() {
    // Built on the first call, which happens while the arguments of the decoder are evaluated, so
    // outside the timed loop. Later calls reuse the bytes.
    static std::string const bytes = [] {
        std::string out;
        out.reserve(buffer_size + 4);
        // At one byte or more per character, this many characters are sure to fill the buffer. The
        // average is about 1.23 bytes, so the loop stops after some 85 million of them.
        std::u32string const text = mixed_text(buffer_size);
        for (char32_t c : text) {
            if (out.size() >= buffer_size) break;
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                // The shift binds tighter than the bitwise or: U+00E9 becomes 0xC0 | 3 = 0xC3,
                // then 0x80 | 0x29 = 0xA9.
                out += static_cast<char>(0xC0 | c >> 6);
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | c >> 12);
                out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | c >> 18);
                out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
                out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }();
    return bytes;
}

std::string const& utf16le_buffer() {
    static std::string const bytes = [] {
        std::string out;
        out.reserve(buffer_size + 4);
        // Half as many characters suffice here, since each takes at least two bytes.
        std::u32string const text = mixed_text(buffer_size / 2);
        auto unit = [&](char32_t u) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        };
        for (char32_t c : text) {
            if (out.size() >= buffer_size) break;
            if (c < 0x10000) {
                unit(c);
            } else {
                // U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D. The lower
                // half, 0xDE00, needs no subtraction because 0x10000 has its low ten bits clear.
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + (c & 0x3FF));
            }
        }
        return out;
    }();
    return bytes;
}

// Windows 1252 prose: one letter in ten from the upper half.
std::string const& windows_1252_buffer() {
    static std::string const bytes = [] {
        std::mt19937 rng(1252);
        std::string out(buffer_size, '\0');
        // Upper-half bytes start at 0xC0, which keeps out 0x80 to 0x9F, where Windows 1252 leaves
        // some bytes undefined and a strict converter would stop.
        for (char& c : out)
            c = rng() % 10 == 0 ? static_cast<char>(0xC0 + rng() % 64) : static_cast<char>(' ' + rng() % 95);
        return out;
    }();
    return bytes;
}

// Walks the buffer by letting decode_text advance `in`. The next piece starts wherever `in`
// stopped, not on a fixed 32 KiB grid, so bytes left unread at a cut are offered again. The loop
// ends only when `in` reaches `end`.
void decode_ours(benchmark::State& state, std::string const& bytes, text_encoding code) {
    std::vector<char32_t> out(piece_size + 1);
    for (auto _ : state) {
        // A fresh copy per pass, since decode_text gets a pointer to it and must not carry a
        // changed value into the next pass.
        text_encoding encoding = code;
        char const* in = bytes.data();
        char const* const end = bytes.data() + bytes.size();
        while (in != end) {
            char const* const piece_end = in + std::min<size_t>(piece_size, static_cast<size_t>(end - in));
            char32_t* o = out.data();
            decode_text(&encoding, 0, true, &in, piece_end, &o, piece_size, piece_end == end);
            benchmark::DoNotOptimize(o);
        }
        benchmark::ClobberMemory();
    }
    // Counts encoded input bytes, as decode_iconv does, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void decode_iconv(benchmark::State& state, std::string const& bytes, char const* from) {
    // WCHAR_T is the native wide character, 32 bits on Linux, so the output fits char32_t and has
    // no byte order mark.
    iconv_t const cd = iconv_open("WCHAR_T", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::vector<char32_t> out(piece_size + 1);
    for (auto _ : state) {
        // Null arguments put the descriptor back in its initial state, so no pass depends on the
        // one before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes.data());
        char* const end = in + bytes.size();
        while (in != end) {
            size_t in_left = std::min<size_t>(piece_size, static_cast<size_t>(end - in));
            char* o = reinterpret_cast<char*>(out.data());
            // In bytes, unlike the element count given to decode_text: 32769 * 4 = 131076, room
            // for a piece in which each byte yields a character.
            size_t out_left = out.size() * sizeof(char32_t);
            char* const before = in;
            iconv(cd, &in, &in_left, &o, &out_left);
            benchmark::DoNotOptimize(o);
            // The result of iconv is ignored because a character cut by the piece end also reports
            // an error, with `in` left at its start for the next call. An invalid sequence shows
            // up here instead, as a call that consumes nothing, and would otherwise loop forever.
            if (in == before) {
                state.SkipWithError("iconv made no progress");
                break;
            }
        }
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void bm_decode_utf8_ours(benchmark::State& state) { decode_ours(state, utf8_buffer(), 38); }
void bm_decode_utf8_iconv(benchmark::State& state) { decode_iconv(state, utf8_buffer(), "UTF-8"); }
void bm_decode_utf16_ours(benchmark::State& state) { decode_ours(state, utf16le_buffer(), 36); }
void bm_decode_utf16_iconv(benchmark::State& state) { decode_iconv(state, utf16le_buffer(), "UTF-16LE"); }
void bm_decode_cp1252_ours(benchmark::State& state) { decode_ours(state, windows_1252_buffer(), 25); }
void bm_decode_cp1252_iconv(benchmark::State& state) { decode_iconv(state, windows_1252_buffer(), "CP1252"); }

// The part before the slash is the same for both decoders, so one benchmark filter selects the
// pair.
BENCHMARK(bm_decode_utf8_ours)->Name("decode_utf8/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_decode_utf8_iconv)->Name("decode_utf8/iconv")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_decode_utf16_ours)->Name("decode_utf16/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_decode_utf16_iconv)->Name("decode_utf16/iconv")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_decode_cp1252_ours)->Name("decode_cp1252/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_decode_cp1252_iconv)->Name("decode_cp1252/iconv")->Unit(benchmark::kMillisecond);

}  // namespace
