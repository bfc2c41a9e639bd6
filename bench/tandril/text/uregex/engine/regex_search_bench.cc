// Searching with the own engine (the UTF-32 form the lexer runs) against
// Oniguruma (UTF-32LE), RE2 and PCRE2 with its JIT (both UTF-8):
//   find_all_<pattern>: every match of one editor pattern over about 4.7 MB
//     of the Python standard library's source, concatenated;
//   context_set: one context's patterns of the Python .tmLanguage grammar as
//     one set, the earliest match from every token start over the first
//     hundredth of the same text, against Oniguruma's set search by
//     position;
//   catastrophic_<pattern>/<size>: patterns that make a backtracking engine
//     explode, over 10 KB and 100 KB (Oniguruma with its default retry
//     limit, which ends its search with an error);
//   load_set: reading the context set's stored program against compiling
//     it from its patterns;
//   c_find_all_<pattern>: every match of one pattern over 10.5 MB of the
//     kernel's C sources (linux-source-6.1), ours and Oniguruma over both
//     UTF-32 and UTF-8, RE2 over UTF-8.
// Counters median_ms and p90_ms are taken over the passes.

#include <benchmark/benchmark.h>
#include <oniguruma.h>
// Times several regex engines at finding matches in large source texts, on inputs that provoke
// backtracking, and at loading a stored pattern set. Texts and pattern lists are function-local
// statics, built on first use and shared by later benchmarks. A benchmark first checks that its
// text is there, compiles its pattern, then passes a search loop to timed, which records each pass
// and reports the counters. The benchmarks are registered by an initializer at the end, which
// needs the pattern tables above it. The width must be defined before pcre2.h, which derives its
// unsuffixed names from it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/uregex/engine/grammar_patterns.h"
#include "tandril/text/uregex/engine/interface/compile_regex.h"
#include "tandril/text/uregex/engine/interface/regex_program_stream.h"
#include "tandril/text/uregex/engine/interface/regex_search.h"
#include "tests/support/oracle.h"

namespace {

// An upper limit for the joined text; have_source accepts anything from half of it, 2,350,000
// bytes.
constexpr size_t source_bytes = 4700000;

// The files below root whose path passes `wanted`, in path order, joined
// and cut to whole characters within `bytes`.
template <class Wanted>
std::string joined_files(std::filesystem::path const& root, size_t bytes, Wanted&& wanted) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto const& e : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (wanted(e.path())) files.push_back(e.path());
    }
    // Directory iteration has no fixed order, so sorting is what makes the cut fall on the same
    // files each run.
    std::sort(files.begin(), files.end());
    std::string out;
    for (auto const& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        out += s.str();
        // Whole files are appended, so the text may overshoot here; the cut follows below.
        if (out.size() >= bytes) break;
    }
    // The minimum keeps resize from padding a shorter text with zero bytes.
    out.resize(std::min(out.size(), bytes));
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    // With the trailing continuation bytes gone, a lead byte left at the end has no character to
    // start. A cut after E2 82 drops 82 above and E2 here; a complete C3 A9 at the very end goes
    // too, which still leaves whole characters.
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    return out;
}

// The .py files of the interpreter's library, in path order, up to 4.7 MB.
std::string const& python_source() {
    static std::string const text =
        joined_files("/usr/lib/python3.11", source_bytes, [](std::filesystem::path const& p) {
            // Matches a folder or a file whose name starts with test, so test/, tests/ and
            // test_x.py are all left out.
            return p.extension() == ".py" && p.string().find("/test") == std::string::npos;
        });
    return text;
}

// Expects well-formed UTF-8: the lead byte alone decides the length and continuation bytes are not
// checked.
std::u32string utf32_of(std::string const& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char const b = static_cast<unsigned char>(utf8[i]);
        int const n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // Keeps the payload bits of the lead byte; the loop adds six more per following byte. C3
        // A9 gives n = 2 and c = 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        // The size check stops a sequence that is cut off by the end of the text from reading past
        // it.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k) {
            c = c << 6 | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        }
        out.push_back(c);
        i += static_cast<size_t>(n);
    }
    return out;
}

std::u32string const& python_source_utf32() {
    static std::u32string const text = utf32_of(python_source());
    return text;
}

// Oniguruma's set search tries every expression at every position, which
// takes minutes over a tenth of the source: the set is run over its first
// hundredth.
std::u32string const& context_text() {
    // At most 47,000 characters, counted in code points because the cut is made on the UTF-32
    // form.
    static std::u32string const text = python_source_utf32().substr(0, python_source_utf32().size() / 100);
    return text;
}

// Collects one duration per pass and turns them into counters; report sorts the samples in place,
// so their order is lost afterwards.
class pass_times {
public:
    void add(std::chrono::steady_clock::duration d) { ms_.push_back(std::chrono::duration<double, std::milli>(d).count()); }
    void report(benchmark::State& state) {
        // Without a sample there is nothing to index, and the counters are left out.
        if (ms_.empty()) return;
        std::sort(ms_.begin(), ms_.end());
        // The upper middle sample, without averaging: of 10 passes it is index 5, the sixth
        // fastest.
        state.counters["median_ms"] = ms_[ms_.size() / 2];
        // Of 20 passes this is index 18, the second slowest; of 10 it is index 9, the slowest.
        state.counters["p90_ms"] = ms_[std::min(ms_.size() - 1, ms_.size() * 9 / 10)];
    }

private:
    std::vector<double> ms_;
};

// Runs body once per pass, timing each.
template <class Body>
void timed(benchmark::State& state, Body&& body) {
    pass_times times;
    size_t found = 0;
    for (auto _ : state) {
        auto const t0 = std::chrono::steady_clock::now();
        // Each pass overwrites the count, so the counter shows the last pass. Equal counts between
        // engines are a quick check that they did the same work.
        found = body();
        times.add(std::chrono::steady_clock::now() - t0);
        benchmark::DoNotOptimize(found);
    }
    times.report(state);
    state.counters["matches"] = static_cast<double>(found);
}

void init_onig() {
    static bool const ready = [] {
        // Both encodings are listed because onig_compile builds patterns for either one.
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF32_LE, ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 2);
        return true;
    }();
    (void)ready;
}

// Over UTF-32LE text, or over UTF-8 with `utf8`.
regex_t* onig_compile(std::string const& pattern, bool utf8 = false) {
    init_onig();
    std::u32string const wide = utf32_of(pattern);
    // Oniguruma takes pattern and subject in the same encoding, so the pattern is widened for
    // UTF-32 searches. The char32_t memory is handed over as UTF-32LE bytes, which requires a
    // little-endian host.
    auto const* p = reinterpret_cast<OnigUChar const*>(utf8 ? static_cast<void const*>(pattern.data()) : wide.data());
    // The length is in bytes, hence four per code point for the wide form.
    size_t const size = utf8 ? pattern.size() : 4 * wide.size();
    regex_t* reg = nullptr;
    OnigErrorInfo info;
    if (onig_new(&reg, p, p + size, ONIG_OPTION_NONE, utf8 ? ONIG_ENCODING_UTF8 : ONIG_ENCODING_UTF32_LE,
                 ONIG_SYNTAX_RUBY, &info) != ONIG_NORMAL) {
        // A null result means the pattern was refused; context_patterns uses that to filter its
        // list.
        return nullptr;
    }
    return reg;
}

RegexSetProgram set_of(std::vector<std::string> const& patterns) {
    std::vector<RegexSetEntry> entries;
    // The entries point into the strings of patterns, which therefore have to stay alive until the
    // set is compiled.
    for (std::string const& p : patterns) entries.push_back({p.data(), p.data() + p.size(), 0, -1});
    RegexSetProgram program;
    compile_regex_set(program, nullptr, entries);
    return program;
}

// Counts successive matches that do not overlap. The text's bounds are passed along with the
// current position, so a search that starts in the middle still has the text before it.
size_t find_all_ours(RegexSetProgram const& program, std::u32string const& text, RegexMatchState& state) {
    static std::vector<int32_t> const none;
    size_t count = 0;
    char32_t const* begin = text.data();
    char32_t const* end = begin + text.size();
    // The end itself is a valid start, since a pattern may match empty there.
    for (char32_t const* at = begin; at <= end;) {
        regex_span<char32_t> m;
        if (regex_set_search(program, at, end, begin, end, 0, &m, nullptr, state, none) < 0) break;
        ++count;
        // An empty match would be found again at the same place forever, so the next search starts
        // one unit later: an empty match at 5 continues at 6, a match from 5 to 8 continues at 8.
        at = m.end > m.start ? m.end : m.end + 1;
    }
    return count;
}

// The same program type serves both text forms; the pointer type passed to regex_set_search
// selects the UTF-8 search.
size_t find_all_ours_utf8(RegexSetProgram const& program, std::string const& text, RegexMatchState& state) {
    size_t count = 0;
    char const* begin = text.data();
    char const* end = begin + text.size();
    for (char const* at = begin; at <= end;) {
        regex_span<char> m;
        if (regex_set_search(program, at, end, begin, end, 0, &m, nullptr, state) < 0) break;
        ++count;
        at = m.end > m.start ? m.end : m.end + 1;
    }
    return count;
}

// Over text of units of `width` bytes.
template <class Text>
size_t find_all_onig(regex_t* reg, Text const& text, OnigRegion* region) {
    // Oniguruma reports byte offsets, so text size and the step after an empty match are scaled by
    // the unit size: 4 for u32string, 1 for string.
    constexpr int width = sizeof(typename Text::value_type);
    size_t count = 0;
    auto const* begin = reinterpret_cast<OnigUChar const*>(text.data());
    auto const* end = begin + width * text.size();
    for (auto const* at = begin; at <= end;) {
        // The subject's start stays at begin while at moves on, so \b and ^ judge the real
        // preceding character. Any negative result ends the count, an error as well as a mismatch.
        if (onig_search(reg, begin, end, at, end, region, ONIG_OPTION_NONE) < 0) break;
        ++count;
        auto const* match_end = begin + region->end[0];
        at = region->end[0] > region->beg[0] ? match_end : match_end + width;
    }
    return count;
}

size_t find_all_re2(RE2 const& re, std::string const& text) {
    size_t count = 0;
    re2::StringPiece m;
    for (size_t at = 0; at <= text.size();) {
        // One submatch is requested, which is the whole match; capture groups are not asked for.
        if (!re.Match(text, at, text.size(), RE2::UNANCHORED, &m, 1)) break;
        ++count;
        // The match points into text, so the pointer difference is an offset from the text's
        // start, not from at.
        size_t const end = static_cast<size_t>(m.data() - text.data()) + m.size();
        at = m.empty() ? end + 1 : end;
    }
    return count;
}

size_t find_all_pcre2(pcre2_code* code, std::string const& text, pcre2_match_data* md) {
    size_t count = 0;
    auto const* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    for (size_t at = 0; at <= text.size();) {
        // This entry point goes straight to the JIT code and skips the checks of pcre2_match, UTF
        // validity among them, so the subject has to be valid UTF-8 already.
        if (pcre2_jit_match(code, subject, text.size(), at, 0, md, nullptr) < 0) break;
        ++count;
        // The first pair of the vector holds the start and end of the whole match as offsets into
        // the subject.
        PCRE2_SIZE const* ov = pcre2_get_ovector_pointer(md);
        at = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
    }
    return count;
}

// Must stay above editor_patterns: objects with dynamic initialization in one file are built in
// order of definition, and the table copies this string.
std::string const keyword_alternation =
    "\\b(?:and|as|assert|async|await|break|class|continue|def|del|elif|else|except|finally|for|from|global|if|"
    "import|in|is|lambda|nonlocal|not|or|pass|raise|return|try|while|with|yield)\\b";

struct editor_pattern {
    char const* name;
    std::string pattern;
};

std::vector<editor_pattern> const editor_patterns = {
    {"def_name", "def [A-Za-z_][A-Za-z0-9_]*"},
    {"call", "[A-Za-z_][A-Za-z0-9_]*\\("},
    {"comment", "#[^\\n]*"},
    {"string", "\"(?:[^\"\\\\\\n]|\\\\.)*\""},
    {"keywords", keyword_alternation},
};

bool have_source(benchmark::State& state) {
    // The first call reads the files, so that happens ahead of the timing. Half the wanted size is
    // enough to run; below it the benchmark is reported as an error instead of giving figures for
    // a tiny text.
    if (python_source().size() < source_bytes / 2) {
        state.SkipWithError("the Python library's source is missing");
        return false;
    }
    return true;
}

void find_all_ours_bench(benchmark::State& state, std::string const& pattern) {
    if (!have_source(state)) return;
    RegexSetProgram const program = set_of({pattern});
    // One match state is reused for all passes, so its construction is not part of the
    // measurement.
    RegexMatchState scratch;
    timed(state, [&] { return find_all_ours(program, python_source_utf32(), scratch); });
}

void find_all_onig_bench(benchmark::State& state, std::string const& pattern) {
    if (!have_source(state)) return;
    regex_t* reg = onig_compile(pattern);
    // The region is reused by each search of the run; it is freed below with 1, which releases the
    // struct itself along with its arrays.
    OnigRegion* region = onig_region_new();
    timed(state, [&] { return find_all_onig(reg, python_source_utf32(), region); });
    onig_region_free(region, 1);
    onig_free(reg);
}

void find_all_re2_bench(benchmark::State& state, std::string const& pattern) {
    if (!have_source(state)) return;
    RE2 const re(pattern);
    timed(state, [&] { return find_all_re2(re, python_source()); });
}

void find_all_pcre2_bench(benchmark::State& state, std::string const& pattern) {
    if (!have_source(state)) return;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF, &error,
                                     &offset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    // Sized from the pattern, so the offset vector has room for its groups.
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    timed(state, [&] { return find_all_pcre2(code, python_source(), md); });
    pcre2_match_data_free(md);
    pcre2_code_free(code);
}

// The match patterns of the Python grammar that both engines compile, as
// one context of 40 patterns would hold them.
std::vector<std::string> const& context_patterns() {
    static std::vector<std::string> const patterns = [] {
        std::vector<std::string> out;
        std::ifstream in(test_support::shared_testdata_dir() + "/textmate/python/Python.tmLanguage");
        std::stringstream text;
        text << in.rdbuf();
        for (std::string const& p : regex_bench::patterns_of_plist(text.str())) {
            RegexProgram program;
            regex_t* reg = onig_compile(p);
            // A pattern Oniguruma refused is not tried with the other engine; a pattern has to
            // pass both, so the two set benchmarks run the same list.
            bool const both = reg && compile_regex(program, nullptr, p.data(), p.data() + p.size());
            if (reg) onig_free(reg);
            // Grammars repeat patterns, and a duplicate would add work to the set without adding a
            // match.
            if (both && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
            if (out.size() == 40) break;
        }
        return out;
    }();
    return patterns;
}

bool have_context(benchmark::State& state) {
    if (!have_source(state)) return false;
    // Fewer than 20 of the possible 40 patterns is taken as a missing grammar.
    if (context_patterns().size() < 20) {
        state.SkipWithError("the Python grammar is missing");
        return false;
    }
    return true;
}

void context_set_ours(benchmark::State& state) {
    if (!have_context(state)) return;
    RegexSetProgram const program = set_of(context_patterns());
    RegexMatchState scratch;
    // The same loop as for a single pattern: the set answers with one match per search, whichever
    // pattern it came from.
    timed(state, [&] { return find_all_ours(program, context_text(), scratch); });
    state.counters["patterns"] = static_cast<double>(context_patterns().size());
}

void context_set_onig(benchmark::State& state) {
    if (!have_context(state)) return;
    std::vector<regex_t*> regs;
    // No null can turn up here, because context_patterns kept only patterns that onig_compile
    // accepts.
    for (std::string const& p : context_patterns()) regs.push_back(onig_compile(p));
    OnigRegSet* set = nullptr;
    // The set takes over the regex objects, so onig_regset_free below releases them too and they
    // must not be freed one by one.
    onig_regset_new(&set, static_cast<int>(regs.size()), regs.data());
    std::u32string const& text = context_text();
    timed(state, [&] {
        size_t count = 0;
        auto const* begin = reinterpret_cast<OnigUChar const*>(text.data());
        auto const* end = begin + 4 * text.size();
        for (auto const* at = begin; at <= end;) {
            int match_pos = 0;
            // Position lead tries the expressions at one position before moving to the next, so
            // the leftmost match wins, as the comparison needs.
            int const index = onig_regset_search(set, begin, end, at, end, ONIG_REGSET_POSITION_LEAD, ONIG_OPTION_NONE,
                                                 &match_pos);
            if (index < 0) break;
            ++count;
            // The region belongs to the set and is not freed here.
            OnigRegion const* region = onig_regset_get_region(set, index);
            auto const* match_end = begin + region->end[0];
            // Offsets are in bytes, so stepping past an empty match takes 4, one UTF-32 unit.
            at = region->end[0] > region->beg[0] ? match_end : match_end + 4;
        }
        return count;
    });
    onig_regset_free(set);
}

struct catastrophe {
    char const* name;
    char const* pattern;
    char filler;
    char const* tail;  // after the filler: what makes the attempt fail, then a match
};

// In alternation_star each run of a can be split in many ways, and c blocks all attempts that
// start in it; the final b then matches alone, as the star allows zero rounds. In dot_stars the
// newline plays the part of c, and the = after it matches by itself.
catastrophe const catastrophes[] = {
    {"alternation_star", "(a|a)*b", 'a', "cb"},
    {"nested_plus", "(x+x+)+y", 'x', "zy"},
    {"dot_stars", ".*.*=.*", 'a', "\n="},
};

// The size counts the filler only; the two-character tail comes on top, so 10000 gives 10,002
// characters.
std::string catastrophe_text(catastrophe const& c, size_t size) { return std::string(size, c.filler) + c.tail; }

void catastrophic_ours(benchmark::State& state, catastrophe const& c) {
    RegexSetProgram const program = set_of({c.pattern});
    std::u32string const text = utf32_of(catastrophe_text(c, static_cast<size_t>(state.range(0))));
    RegexMatchState scratch;
    static std::vector<int32_t> const none;
    timed(state, [&] {
        regex_span<char32_t> m;
        // Adding one turns -1 into 0 and index 0 into 1, so the matches counter reads as found or
        // not found.
        return static_cast<size_t>(regex_set_search(program, text.data(), text.data() + text.size(), text.data(),
                                                    text.data() + text.size(), 0, &m, nullptr, scratch, none) + 1);
    });
}

void catastrophic_onig(benchmark::State& state, catastrophe const& c) {
    regex_t* reg = onig_compile(c.pattern);
    std::u32string const text = utf32_of(catastrophe_text(c, static_cast<size_t>(state.range(0))));
    OnigRegion* region = onig_region_new();
    // Declared outside the body so that the result of the last pass can be read after the timing.
    int outcome = 0;
    timed(state, [&] {
        auto const* begin = reinterpret_cast<OnigUChar const*>(text.data());
        auto const* end = begin + 4 * text.size();
        outcome = onig_search(reg, begin, end, begin, end, region, ONIG_OPTION_NONE);
        return static_cast<size_t>(outcome >= 0);
    });
    // Tells a search stopped by the retry limit from a plain mismatch; matches is 0 in both cases.
    state.counters["gave_up"] = outcome == ONIGERR_RETRY_LIMIT_IN_MATCH_OVER ? 1 : 0;
    onig_region_free(region, 1);
    onig_free(reg);
}

void load_set_ours(benchmark::State& state) {
    if (!have_context(state)) return;
    binary_output_stream out;
    // Compiling and writing happen once, before the timing; only reading is measured.
    write_regex_set_program(out, set_of(context_patterns()));
    timed(state, [&] {
        // A new stream per pass starts again at the first stored byte.
        binary_input_stream in(out.begin, out.end);
        RegexSetProgram program;
        read_regex_set_program(in, program);
        // Here, as in load_set_compile, the matches counter holds the byte code size; equal
        // figures show that both ways yield a program of the same size.
        return program.bytecode.size();
    });
}

void load_set_compile(benchmark::State& state) {
    if (!have_context(state)) return;
    timed(state, [&] { return set_of(context_patterns()).bytecode.size(); });
}

constexpr size_t c_source_bytes = 10500000;

// The .c files of the kernel's kernel/, mm/ and fs/ folders, in path
// order, up to 10.5 MB; unpacked once into the temporary folder.
std::string const& c_source() {
    static std::string const text = [] {
        std::filesystem::path const tarball = "/usr/src/linux-source-6.1.tar.xz";
        std::filesystem::path const dir = std::filesystem::temp_directory_path() / "corvane_regex_bench_c_source";
        std::filesystem::path const tree = dir / "linux-source-6.1";
        // An already unpacked tree is reused even if the archive has gone. With neither present,
        // joined_files finds no folder and returns an empty text, which have_c_source turns into a
        // skipped benchmark.
        if (!std::filesystem::exists(tree) && std::filesystem::exists(tarball)) {
            std::filesystem::create_directories(dir);
            // The single quotes keep the shell from expanding the wildcards, so tar receives them
            // and matches them against the archive's members.
            std::string const command = "tar -xJf " + tarball.string() + " -C " + dir.string() +
                                        " --wildcards 'linux-source-6.1/kernel/*.c' 'linux-source-6.1/mm/*.c'"
                                        " 'linux-source-6.1/fs/*.c'";
            if (std::system(command.c_str()) != 0) return std::string();
        }
        return joined_files(tree, c_source_bytes, [](std::filesystem::path const& p) { return p.extension() == ".c"; });
    }();
    return text;
}

std::u32string const& c_source_utf32() {
    static std::u32string const text = utf32_of(c_source());
    return text;
}

bool have_c_source(benchmark::State& state) {
    // The limit is 5,250,000 bytes. The first call may unpack the archive, which thus happens
    // outside the timing.
    if (c_source().size() < c_source_bytes / 2) {
        state.SkipWithError("the kernel's source is missing (linux-source-6.1)");
        return false;
    }
    return true;
}

// 100 words of C sources, keywords and common names.
std::string const c_words =
    "auto|break|case|char|const|continue|default|do|double|else|enum|extern|float|for|goto|if|inline|int|long|"
    "register|restrict|return|short|signed|sizeof|static|struct|switch|typedef|union|unsigned|void|volatile|while|"
    "bool|true|false|null|size_t|ssize_t|u8|u16|u32|u64|s8|s16|s32|s64|loff_t|pid_t|uid_t|gid_t|dev_t|mode_t|"
    "kmalloc|kfree|kzalloc|vmalloc|vfree|memcpy|memset|strcmp|strlen|printk|pr_err|pr_info|pr_debug|pr_warn|"
    "mutex_lock|mutex_unlock|spin_lock|spin_unlock|rcu_read_lock|rcu_read_unlock|list_head|list_add|list_del|"
    "atomic_t|atomic_inc|atomic_dec|get_user|put_user|copy_from_user|copy_to_user|EINVAL|ENOMEM|EFAULT|EBUSY|"
    "EAGAIN|ENOENT|EPERM|likely|unlikely|BUG_ON|WARN_ON|container_of";

// The group around c_words makes both \b apply to each word; without it they would bind to the
// first and last alternatives only.
std::vector<editor_pattern> const c_patterns = {
    {"word_prefix", "\\bfoo\\w*"},
    {"call", "[A-Za-z_][A-Za-z0-9_]*\\s*\\("},
    {"case_blind_words", "(?i)error|warning|fatal"},
    {"include", "^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"},
    {"number", "\\d+\\.\\d+"},
    {"literal", "spin_lock"},
    {"keywords_100", "(?i)\\b(?:" + c_words + ")\\b"},
};

void c_find_all_ours(benchmark::State& state, std::string const& pattern) {
    if (!have_c_source(state)) return;
    RegexSetProgram const program = set_of({pattern});
    RegexMatchState scratch;
    timed(state, [&] { return find_all_ours(program, c_source_utf32(), scratch); });
}

void c_find_all_ours_utf8(benchmark::State& state, std::string const& pattern) {
    if (!have_c_source(state)) return;
    RegexSetProgram const program = set_of({pattern});
    RegexMatchState scratch;
    timed(state, [&] { return find_all_ours_utf8(program, c_source(), scratch); });
}

void c_find_all_onig(benchmark::State& state, std::string const& pattern, bool utf8) {
    if (!have_c_source(state)) return;
    // The flag must pick the encoding here and the text below alike, since a regex compiled for
    // one encoding cannot read the other.
    regex_t* reg = onig_compile(pattern, utf8);
    OnigRegion* region = onig_region_new();
    timed(state, [&] {
        return utf8 ? find_all_onig(reg, c_source(), region) : find_all_onig(reg, c_source_utf32(), region);
    });
    onig_region_free(region, 1);
    onig_free(reg);
}

// With "^" at line starts, as in the other engines.
void c_find_all_re2(benchmark::State& state, std::string const& pattern) {
    if (!have_c_source(state)) return;
    // Without the flag RE2 ties ^ to the start of the whole text, and the include pattern could
    // match there at most.
    RE2 const re("(?m)" + pattern);
    timed(state, [&] { return find_all_re2(re, c_source()); });
}

// Runs during static initialization, before main, so the benchmarks are known when the library
// starts. The value itself is unused; the initializer exists for its effect.
[[maybe_unused]] bool const registered = [] {
    for (editor_pattern const& p : editor_patterns) {
        std::string const name = std::string("find_all_") + p.name;
        benchmark::RegisterBenchmark((name + "/ours").c_str(), find_all_ours_bench, p.pattern)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/onig").c_str(), find_all_onig_bench, p.pattern)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/re2").c_str(), find_all_re2_bench, p.pattern)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/pcre2_jit").c_str(), find_all_pcre2_bench, p.pattern)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("context_set/ours", context_set_ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("context_set/onig", context_set_onig)->Unit(benchmark::kMillisecond);
    for (catastrophe const& c : catastrophes) {
        std::string const name = std::string("catastrophic_") + c.name;
        benchmark::RegisterBenchmark((name + "/ours").c_str(), catastrophic_ours, c)
            ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/onig").c_str(), catastrophic_onig, c)
            ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
    }
    for (editor_pattern const& p : c_patterns) {
        std::string const name = std::string("c_find_all_") + p.name;
        benchmark::RegisterBenchmark((name + "/ours").c_str(), c_find_all_ours, p.pattern)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/ours_utf8").c_str(), c_find_all_ours_utf8, p.pattern)
            ->Unit(benchmark::kMillisecond);
        // The last argument is the utf8 flag: the same function is registered twice, once for each
        // text form.
        benchmark::RegisterBenchmark((name + "/onig").c_str(), c_find_all_onig, p.pattern, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/onig_utf8").c_str(), c_find_all_onig, p.pattern, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/re2").c_str(), c_find_all_re2, p.pattern)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("load_set/ours", load_set_ours)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load_set/compile", load_set_compile)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
