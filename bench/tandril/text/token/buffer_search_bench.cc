// Buffer search over a storage of source-like text (runs of up to 255
// characters, many blocks) against the same search over a flat copy:
// - literal findAll against std::boyer_moore_horspool_searcher over a flat
//   std::u32string and against grep -F -c on the UTF-8 file;
// - regex findAll against the regular-expression library over the flat
//   copy with the same traits, with PCRE2-JIT and RE2 (when built with it)
//   on the UTF-8 text beside them;
// - findFrom from the middle of the text to a match 1 KB ahead, by size.
// Arguments: the text size in MB (and the pattern). Counters: median and 90th percentile of
// one search in ms.

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#ifdef CORVANE_BENCH_RE2
#include <re2/re2.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/tempfile.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tandril/text/token/storage/token_storage_except.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/uregex/utf32_boost_regex.h"

namespace {

// Source-like lines with some text outside ASCII and, every 997 lines, the
// literal the literal searches look for.
std::u32string make_text(int megabytes) {
    std::string text;
    size_t const size = size_t(megabytes) << 20;
    text.reserve(size + 256);
    unsigned state = 12345;
    for (unsigned line = 0; text.size() < size; ++line) {
        state = state * 1103515245u + 12345u;
        std::string const number = std::to_string((state >> 8) % 100000);
        text.append(4 * ((state >> 20) % 4), ' ');
        if (line % 997 == 500) text += "needle_in_the_haystack(" + number + ");\n";
        else if ((state >> 16) % 5 == 0) text += "// Größe " + number + " of the table\n";
        else if ((state >> 16) % 5 == 1) text += "if (value_" + number + " > limit) return \"Grüße\";\n";
        else text += "value_" + number + " = compute(index, \"text \\\" " + number + "\");\n";
    }
    return convert_utf8_to_utf32(substring(text));
}

struct corpus {
    SP<SyntaxHandle> syntax{new SyntaxHandle("Packages/Bench/Bench.corvane-syntax", "Bench")};
    ScopeNameTable scopes;
    std::u32string flat;
    std::string utf8;
    std::unique_ptr<TokenStorage> storage;
    std::unique_ptr<tempfile> folder{create_tempdir()};
    std::string path;

    explicit corpus(int megabytes) : flat(make_text(megabytes)), utf8(convert_utf32_to_utf8(u32substring(flat))) {
        ScopeName const* plain = scopes.intern(substring("text.plain"));
        // Tokens of up to 40 characters, as a lexer would cut source.
        std::vector<LexedToken> tokens;
        for (size_t at = 0; at < flat.size(); at += 40) {
            LexedToken t;
            t.characters = u32substring(flat.data() + at, flat.data() + std::min(at + 40, flat.size()));
            t.scope = plain;
            tokens.push_back(t);
        }
        storage = std::make_unique<TokenStorage>(syntax);
        storage->add_tokens(storage->blocks().first, 0, tokens.data(), tokens.size());
        path = std::string(folder->path()) + "/text";
        std::ofstream(path, std::ios::binary).write(utf8.data(), std::streamsize(utf8.size()));
    }
};

corpus& corpus_of(int megabytes) {
    static std::map<int, std::unique_ptr<corpus>> made;
    init_core();
    // One size at a time: the 100 MB text takes about a gigabyte in its forms.
    if (!made.count(megabytes)) {
        made.clear();
        made[megabytes] = std::make_unique<corpus>(megabytes);
    }
    return *made[megabytes];
}

// Times each run of `search`, which returns a count that must not be zero.
void timed(benchmark::State& state, std::function<size_t()> const& search) {
    std::vector<double> runs;
    size_t found = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        found = search();
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(found);
    }
    if (!found) state.SkipWithError("nothing found");
    std::sort(runs.begin(), runs.end());
    state.counters["median_ms"] = runs[runs.size() / 2];
    state.counters["p90_ms"] = runs[runs.size() * 9 / 10];
    state.counters["matches"] = static_cast<double>(found);
}

std::u32string const literal = U"needle_in_the_haystack";

void bm_literal_storage(benchmark::State& state) {
    corpus& c = corpus_of(static_cast<int>(state.range(0)));
    timed(state, [&] { return findAll(*c.storage, literal, 0, nullptr, nullptr).value().size(); });
}

void bm_literal_flat_horspool(benchmark::State& state) {
    corpus& c = corpus_of(static_cast<int>(state.range(0)));
    timed(state, [&] {
        std::boyer_moore_horspool_searcher const searcher(literal.begin(), literal.end());
        size_t n = 0;
        for (auto at = c.flat.cbegin();;) {
            auto const found = std::search(at, c.flat.cend(), searcher);
            if (found == c.flat.cend()) return n;
            ++n;
            at = found + static_cast<std::ptrdiff_t>(literal.size());
        }
    });
}

void bm_literal_grep(benchmark::State& state) {
    corpus& c = corpus_of(static_cast<int>(state.range(0)));
    std::string const command = "grep -F -c needle_in_the_haystack " + c.path + " > /dev/null";
    timed(state, [&] { return std::system(command.c_str()) == 0 ? size_t(1) : size_t(0); });
}

std::u32string const regex_patterns[] = {
    U"\\b[A-Za-z_]\\w*\\s*\\(",
    U"//[^\\n]*",
    U"\"(?:[^\"\\\\\\n]|\\\\.)*\"",
    U"\\b(?:return|if|while|for)\\b",
};

void bm_regex_storage(benchmark::State& state) {
    corpus& c = corpus_of(static_cast<int>(state.range(0)));
    std::u32string const& pattern = regex_patterns[state.range(1)];
    timed(state, [&] { return findAll(*c.storage, pattern, 0, nullptr, nullptr).value().size(); });
}

void bm_regex_flat_boost(benchmark::State& state) {
    corpus& c = corpus_of(static_cast<int>(state.range(0)));
    std::u32string const& pattern = regex_patterns[state.range(1)];
    timed(state, [&] {
        utf32_boost_regex const regex(pattern.data(), pattern.data() + pattern.size());
        using flat_iterator = boost::regex_iterator<char32_t const*, char32_t, utf32_regex_traits>;
        size_t n = 0;
        for (flat_iterator it(c.flat.data(), c.flat.data() + c.flat.size(), regex,
                              boost::regex_constants::match_not_dot_newline),
             done;
             it != done; ++it)
            ++n;
        return n;
    });
}

void bm_regex_pcre2_jit(benchmark::State& state) {
    corpus& c = corpus_of(static_cast<int>(state.range(0)));
    std::string const pattern = convert_utf32_to_utf8(u32substring(regex_patterns[state.range(1)]));
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE, &error, &offset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    timed(state, [&] {
        size_t n = 0;
        PCRE2_SIZE start = 0;
        auto const* subject = reinterpret_cast<PCRE2_SPTR>(c.utf8.data());
        while (pcre2_jit_match(code, subject, c.utf8.size(), start, 0, data, nullptr) > 0) {
            PCRE2_SIZE const* v = pcre2_get_ovector_pointer(data);
            ++n;
            start = v[1] > v[0] ? v[1] : v[1] + 1;
        }
        return n;
    });
    pcre2_match_data_free(data);
    pcre2_code_free(code);
}

#ifdef CORVANE_BENCH_RE2
void bm_regex_re2(benchmark::State& state) {
    corpus& c = corpus_of(static_cast<int>(state.range(0)));
    std::string const pattern = convert_utf32_to_utf8(u32substring(regex_patterns[state.range(1)]));
    RE2 const re("(?m)" + pattern);
    timed(state, [&] {
        size_t n = 0;
        re2::StringPiece input(c.utf8);
        re2::StringPiece match;
        size_t start = 0;
        while (start <= c.utf8.size() &&
               re.Match(input, start, c.utf8.size(), RE2::UNANCHORED, &match, 1)) {
            ++n;
            size_t const end = static_cast<size_t>(match.data() - c.utf8.data()) + match.size();
            start = match.empty() ? end + 1 : end;
        }
        return n;
    });
}
#endif

// From the start of a line in the middle to a literal planted 1 KB ahead.
void bm_find_from_middle(benchmark::State& state) {
    corpus& c = corpus_of(static_cast<int>(state.range(0)));
    int64_t const middle = static_cast<int64_t>(c.flat.size() / 2);
    std::u32string const target = c.flat.substr(static_cast<size_t>(middle) + 1024, 12);
    // A group, so that the search takes the regex path through the iterator.
    std::u32string const pattern = U"(" + escape_regex(u32substring(target)) + U")";
    timed(state, [&] {
        SelectionRegion const found = findFrom(*c.storage, pattern, 0, middle, nullptr, nullptr).value();
        return found.a >= middle ? size_t(1) : size_t(0);
    });
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

void patterns(benchmark::internal::Benchmark* b) {
    for (int size : {10, 100})
        for (int p = 0; p < 4; ++p) b->Args({size, p});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

BENCHMARK(bm_literal_storage)->Name("find_all_literal/storage")->Apply(sizes);
BENCHMARK(bm_literal_flat_horspool)->Name("find_all_literal/flat_horspool")->Apply(sizes);
BENCHMARK(bm_literal_grep)->Name("find_all_literal/grep_F_c")->Apply(sizes);
BENCHMARK(bm_regex_storage)->Name("find_all_regex/storage")->Apply(patterns);
BENCHMARK(bm_regex_flat_boost)->Name("find_all_regex/flat_boost")->Apply(patterns);
BENCHMARK(bm_regex_pcre2_jit)->Name("find_all_regex/pcre2_jit_utf8")->Apply(patterns);
#ifdef CORVANE_BENCH_RE2
BENCHMARK(bm_regex_re2)->Name("find_all_regex/re2_utf8")->Apply(patterns);
#endif
BENCHMARK(bm_find_from_middle)
    ->Name("find_from_middle/storage")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(200);

}  // namespace
