/*
 * Times the searches, comparisons and splitting of substring beside std::string_view, Abseil or
 * the C library doing the same work. Each benchmark builds its text before the timed loop, and
 * both sides of a pair build it the same way, so they read equal bytes. The texts are laid out so
 * that the answer lies at the far end: a search has to pass over the whole text and a comparison
 * over the whole common part. Throughput is therefore reported as the full text length per
 * iteration.
 */
#include <strings.h>

#include <benchmark/benchmark.h>

#include <absl/strings/match.h>
#include <absl/strings/str_split.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/string_split.h"
#include "core/substring.h"

namespace {

// A text of n bytes of mixed letters whose only 'Z' and "needle" sit at the end.
std::string text_ending_with(size_t n, std::string const& tail) {
    // The result has exactly n bytes: the loop overshoots and the resize cuts the last phrase
    // short. For n = 64 and the tail "Z", two phrases of 44 bytes make 88, the cut leaves 63, and
    // the tail brings it to 64. The tail must not be longer than n, since n - tail.size() is
    // unsigned and would wrap.
    std::string text;
    while (text.size() + tail.size() < n) text += "the quick brown fox jumps over the lazy dog ";
    text.resize(n - tail.size());
    return text + tail;
}

size_t range(benchmark::State const& state) { return static_cast<size_t>(state.range(0)); }

void bm_find_char_ours(benchmark::State& state) {
    std::string text = text_ending_with(range(state), "Z");
    substring s(text);
    // The filler is all lower case and blanks, so the one 'Z' is the last byte and the search
    // crosses the n - 1 bytes before it.
    for (auto _ : state) benchmark::DoNotOptimize(s.find('Z'));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_find_char_std(benchmark::State& state) {
    std::string text = text_ending_with(range(state), "Z");
    std::string_view s(text);
    for (auto _ : state) benchmark::DoNotOptimize(s.find('Z'));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_rfind_char_ours(benchmark::State& state) {
    // A backward search starts at the end, so here the 'Z' goes first and n - 1 bytes of filler
    // follow. The argument must be at least 1 for the subtraction not to wrap.
    std::string text = "Z" + text_ending_with(range(state) - 1, "");
    substring s(text);
    for (auto _ : state) benchmark::DoNotOptimize(s.rfind('Z'));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_rfind_char_std(benchmark::State& state) {
    std::string text = "Z" + text_ending_with(range(state) - 1, "");
    std::string_view s(text);
    for (auto _ : state) benchmark::DoNotOptimize(s.rfind('Z'));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_find_ours(benchmark::State& state) {
    // The match starts at n - 6, at offset 58 for 64 bytes. The filler has an 'n' in "brown", once
    // per phrase, so a search that looks for the first letter also meets false starts.
    std::string text = text_ending_with(range(state), "needle");
    substring s(text), needle("needle");
    for (auto _ : state) benchmark::DoNotOptimize(s.find(needle));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_find_std(benchmark::State& state) {
    std::string text = text_ending_with(range(state), "needle");
    std::string_view s(text), needle("needle");
    for (auto _ : state) benchmark::DoNotOptimize(s.find(needle));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_find_ignore_case_ours(benchmark::State& state) {
    // The tail differs from the needle in case, so only a search that ignores case finds it; an
    // exact one would run off the end.
    std::string text = text_ending_with(range(state), "NeEdLe");
    substring s(text), needle("needle");
    for (auto _ : state) benchmark::DoNotOptimize(s.find_ignore_case(needle));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// The C library's form needs NUL-terminated texts; the string has one.
void bm_find_ignore_case_libc(benchmark::State& state) {
    std::string text = text_ending_with(range(state), "NeEdLe");
    for (auto _ : state) benchmark::DoNotOptimize(strcasestr(text.c_str(), "needle"));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_compare_ours(benchmark::State& state) {
    // Both texts have the same length and differ only in the last byte, so the order is decided
    // there: with 16 bytes, 15 equal ones come first.
    std::string a = text_ending_with(range(state), "a"), b = text_ending_with(range(state), "b");
    substring x(a), y(b);
    for (auto _ : state) benchmark::DoNotOptimize(x.compare(y));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_compare_std(benchmark::State& state) {
    std::string a = text_ending_with(range(state), "a"), b = text_ending_with(range(state), "b");
    std::string_view x(a), y(b);
    for (auto _ : state) benchmark::DoNotOptimize(x.compare(y));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_equals_ignore_case_ours(benchmark::State& state) {
    std::string a = text_ending_with(range(state), "a"), b = a;
    // Upper-cases b by taking 32 from each lower-case letter ('a' is 97, 'A' is 65) and leaves the
    // blanks alone. The texts are then equal but for case, so a comparison cannot stop early at a
    // difference.
    for (char& c : b) c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    substring x(a), y(b);
    for (auto _ : state) benchmark::DoNotOptimize(x.equals_ignore_case(y));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_equals_ignore_case_absl(benchmark::State& state) {
    std::string a = text_ending_with(range(state), "a"), b = a;
    for (char& c : b) c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    for (auto _ : state) benchmark::DoNotOptimize(absl::EqualsIgnoreCase(a, b));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_split_ours(benchmark::State& state) {
    std::string text = text_ending_with(range(state), "");
    // The vector lives outside the loop and clear() keeps its capacity, so once it has grown,
    // later iterations time the splitting and not the vector's allocations.
    std::vector<substring> pieces;
    for (auto _ : state) {
        pieces.clear();
        split(text, ' ', &pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_split_absl(benchmark::State& state) {
    std::string text = text_ending_with(range(state), "");
    std::vector<absl::string_view> pieces;
    for (auto _ : state) {
        pieces.clear();
        // With 4096 bytes the text is 93 whole phrases and "the ", so it ends in a blank.
        // SkipEmpty drops the empty piece after that blank and leaves 838 words. The pieces are
        // views into text, which outlives them.
        for (absl::string_view piece : absl::StrSplit(text, ' ', absl::SkipEmpty())) pieces.push_back(piece);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(bm_find_char_ours)->Name("substring_find_char/ours")->Arg(64)->Arg(4096);
BENCHMARK(bm_find_char_std)->Name("substring_find_char/std")->Arg(64)->Arg(4096);
BENCHMARK(bm_rfind_char_ours)->Name("substring_rfind_char/ours")->Arg(64)->Arg(4096);
BENCHMARK(bm_rfind_char_std)->Name("substring_rfind_char/std")->Arg(64)->Arg(4096);
BENCHMARK(bm_find_ours)->Name("substring_find/ours")->Arg(64)->Arg(4096);
BENCHMARK(bm_find_std)->Name("substring_find/std")->Arg(64)->Arg(4096);
BENCHMARK(bm_find_ignore_case_ours)->Name("substring_find_ignore_case/ours")->Arg(64)->Arg(4096);
BENCHMARK(bm_find_ignore_case_libc)->Name("substring_find_ignore_case/libc")->Arg(64)->Arg(4096);
BENCHMARK(bm_compare_ours)->Name("substring_compare/ours")->Arg(16)->Arg(4096);
BENCHMARK(bm_compare_std)->Name("substring_compare/std")->Arg(16)->Arg(4096);
BENCHMARK(bm_equals_ignore_case_ours)->Name("substring_equals_ignore_case/ours")->Arg(16)->Arg(4096);
BENCHMARK(bm_equals_ignore_case_absl)->Name("substring_equals_ignore_case/absl")->Arg(16)->Arg(4096);
BENCHMARK(bm_split_ours)->Name("split/ours")->Arg(4096);
BENCHMARK(bm_split_absl)->Name("split/absl")->Arg(4096);

}  // namespace
