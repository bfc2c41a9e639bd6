// Setting a reference document on a buffer of about 1 MB whose text differs
// from it in 1% of its lines: a line diff of the two texts, a character
// diff inside each differing block, and the replay into the change tracker.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

// Source-like lines of about 50 characters.
std::u32string make_lines(std::mt19937_64& rng, size_t bytes) {
    std::u32string text;
    while (text.size() < bytes) {
        std::u32string line = U"    value_";
        for (int k = 0; k < 30 + static_cast<int>(rng() % 20); ++k) line += static_cast<char32_t>(U'a' + rng() % 26);
        text += line + U";\n";
    }
    return text;
}

// One line in a hundred gets a few characters replaced.
std::u32string edited(std::mt19937_64& rng, std::u32string text) {
    size_t line_start = 0;
    while (line_start < text.size()) {
        size_t const line_end = text.find(U'\n', line_start);
        if (rng() % 100 == 0) text.replace(line_start + 4 + rng() % 20, 1 + rng() % 3, U"XYZ");
        line_start = text.find(U'\n', line_start) + 1;
        if (line_end == std::u32string::npos) break;
    }
    return text;
}

void bm_set_reference_document(benchmark::State& state) {
    init_core();
    SyntaxLoader loader;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
    std::mt19937_64 rng(9);
    std::u32string const reference = make_lines(rng, 1'000'000);
    std::u32string const text = edited(rng, reference);
    buffer->insert(0, text, true, true);
    for (auto _ : state) buffer->set_reference_document(reference);
}

BENCHMARK(bm_set_reference_document)->Name("set_reference_document/ours/1MB")->Unit(benchmark::kMillisecond);

}  // namespace
