// Saving a token storage's text: TokenStorage::encode walking the runs of an
// 8-million-character document against iconv(3) converting the same text
// from one flat UTF-32 buffer, both writing through a 256 KiB buffer that is
// handed to a sink that only counts.

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/token/encoding/out_stream.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

constexpr size_t document_characters = 8u << 20;

// Source-like lines; with `latin_only` every character is in Windows 1252.
std::u32string document_text(bool latin_only) {
    // Both variants draw equally often per character, so the same seed gives them the same line
    // breaks and ASCII characters. They differ only in the remaining 15 percent.
    std::mt19937 rng(38);
    std::u32string text;
    text.reserve(document_characters);
    while (text.size() < document_characters) {
        unsigned const r = rng() % 100;
        if (r < 3) text += U'\n';
        else if (r < 85) text += char32_t(U' ' + rng() % 95);
        else if (latin_only) text += char32_t(0x00C0 + rng() % 0x40);
        else if (r < 93) text += char32_t(0x00C0 + rng() % 0x3C0);
        else if (r < 99) text += char32_t(0x4E00 + rng() % 0x5000);
        else text += char32_t(0x1F600 + rng() % 0x50);
    }
    return text;
}

// The text cut into tokens at spaces, as a lexer of words would.
struct document {
    // A token ends before a space or at 16 characters, so the space opens the next one: "ab cd"
    // gives "ab" and " cd", and a 20-letter word gives 16 and 4. Line breaks do not cut.
    explicit document(bool latin_only) : text(document_text(latin_only)) {
        init_core();
        ScopeName const* scope = scopes.intern(substring("text.plain"));
        std::vector<LexedToken> tokens;
        size_t start = 0;
        // Runs one step past the last character to flush the final token; the bounds test must
        // therefore come before text[i].
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != U' ' && i - start < 16) continue;
            // Skips the empty token that a space at the very start would produce.
            if (i > start) tokens.push_back({u32substring(text.data() + start, text.data() + i), scope});
            start = i;
        }
        storage.add_tokens(storage.blocks().first, 0, tokens.data(), tokens.size());
    }

    std::u32string text;
    // Members are destroyed in reverse order, so the table behind the tokens' scope pointer
    // outlives `storage`. `syntax` must likewise stay above `storage`, whose initializer uses it.
    ScopeNameTable scopes;
    SP<SyntaxHandle> syntax{new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text")};
    TokenStorage storage{syntax};
};

// The first call builds both documents, whichever is asked for. Callers fetch theirs before the
// timed loop.
document& shared_document(bool latin_only) {
    static document wide(false);
    static document latin(true);
    return latin_only ? latin : wide;
}

// Reports each write as fully accepted and every commit as successful, so no disk cost enters the
// timing.
class counting_stream : public OutStream {
public:
    size_t write(void const*, size_t size) override {
        bytes += size;
        return size;
    }
    bool commit(std::string*, int*) override { return true; }
    size_t bytes = 0;
};

void bm_encode_ours(benchmark::State& state, text_encoding code, bool latin_only) {
    document& doc = shared_document(latin_only);
    size_t bytes = 0;
    for (auto _ : state) {
        // A new sink per pass, so that `bytes` ends as the size of one save and not a running
        // total.
        counting_stream sink;
        std::string error;
        int status = 0;
        if (!doc.storage.encode(&sink, code, &error, &status)) state.SkipWithError(error.c_str());
        bytes = sink.bytes;
    }
    // The rate is in encoded output bytes, the same measure as in bm_encode_iconv.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void bm_encode_iconv(benchmark::State& state, char const* iconv_name, bool latin_only) {
    document& doc = shared_document(latin_only);
    std::vector<char> buffer(TokenStorage::save_buffer_size);
    // Naming the byte order keeps iconv from looking for a byte order mark; it matches char32_t in
    // memory on little-endian machines.
    iconv_t cd = iconv_open(iconv_name, "UTF-32LE");
    size_t bytes = 0;
    for (auto _ : state) {
        counting_stream sink;
        char* in = reinterpret_cast<char*>(doc.text.data());
        size_t in_left = doc.text.size() * 4;
        while (in_left) {
            char* out = buffer.data();
            size_t out_left = buffer.size();
            // E2BIG only means the output buffer is full: the loop drains it and goes on from
            // where `in` stopped. For Windows 1252, 8,388,608 characters of one byte fill the 256
            // KiB buffer 32 times.
            if (iconv(cd, &in, &in_left, &out, &out_left) == size_t(-1) && errno != E2BIG) {
                state.SkipWithError("iconv failed");
                break;
            }
            sink.write(buffer.data(), buffer.size() - out_left);
        }
        bytes = sink.bytes;
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

BENCHMARK_CAPTURE(bm_encode_ours, utf8, encoding_utf8, false)->Name("save_utf8/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_encode_iconv, utf8, "UTF-8", false)->Name("save_utf8/iconv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_encode_ours, utf16, encoding_utf16_le, false)
    ->Name("save_utf16le/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_encode_iconv, utf16, "UTF-16LE", false)
    ->Name("save_utf16le/iconv")
    ->Unit(benchmark::kMillisecond);
// Needs the Latin document, because the wide one has characters that Windows 1252 cannot represent
// and iconv would fail on them. Both sides of a pair must pass the same flag to convert the same
// text.
BENCHMARK_CAPTURE(bm_encode_ours, cp1252, encoding_windows_1252, true)
    ->Name("save_cp1252/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_encode_iconv, cp1252, "CP1252", true)
    ->Name("save_cp1252/iconv")
    ->Unit(benchmark::kMillisecond);

}  // namespace
