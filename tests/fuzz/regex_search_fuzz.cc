// Compiles arbitrary pattern bytes and searches arbitrary text with them
// (the input split at its first NUL byte), alone and as a list with every
// refusal flag, \G holding at the search start or nowhere: no crash, no
// sanitizer report. Where the pattern keeps to the plainest part of the
// dialect (no case folding, no counted repeats, no end-of-text variants;
// atomic groups and possessive repeats are in it), the text is valid UTF-8
// and Oniguruma accepts the pattern too (with the look-behinds the lexer
// lets it take), the match bounds agree with Oniguruma's. Lists whose
// expressions begin alike (the pattern twice, or its two halves at its
// first line feed) answer as their expressions searched alone.

#include <oniguruma.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/interface/compile_regex.h"
#include "tandril/text/uregex/engine/interface/regex_search.h"
#include "tandril/text/uregex/engine/machine/regex_text_units.h"

namespace {

// Escapes other than these stand for themselves in the dialect, unlike
// Oniguruma's.
bool plain_dialect(std::string const& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        char const c = pattern[i];
        if (c == 0 || !std::strchr("abcxyz .|()?*+[]^$\\wdsbBAG-:=!<>", c)) return false;
        if (c == '\\' && (++i == pattern.size() || !std::strchr("wdsbBAzG", pattern[i]))) return false;
    }
    // Oniguruma 6.9.8's search misses "\\z(?<=c)" in "abc", which its match
    // at the end finds.
    return pattern.find("\\z") == std::string::npos || pattern.find("(?<") == std::string::npos;
}

bool valid_utf8(std::string const& text) {
    for (char const* p = text.data(); p < text.data() + text.size();) {
        char32_t c = 0;
        int const n = utf8_units::decode(p, text.data() + text.size(), &c);
        if (n <= 0) return false;
        p += n;
    }
    return true;
}

// Oniguruma's leftmost match in bytes, or false; *compiled is false too
// where the search stopped at Oniguruma's retry limit.
bool onig_bounds(std::string const& pattern, std::string const& text, bool* compiled, long* start, long* end) {
    static OnigSyntaxType syntax = [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
        OnigSyntaxType copy;
        onig_copy_syntax(&copy, ONIG_SYNTAX_RUBY);
        copy.behavior |= ONIG_SYN_VARIABLE_LEN_LOOK_BEHIND;
        return copy;
    }();
    regex_t* reg = nullptr;
    OnigErrorInfo info;
    auto const* p = reinterpret_cast<OnigUChar const*>(pattern.data());
    *compiled = onig_new(&reg, p, p + pattern.size(), ONIG_OPTION_NONE, ONIG_ENCODING_UTF8, &syntax, &info) ==
                ONIG_NORMAL;
    if (!*compiled) return false;
    OnigRegion* region = onig_region_new();
    auto const* s = reinterpret_cast<OnigUChar const*>(text.data());
    int const at = onig_search(reg, s, s + text.size(), s, s + text.size(), region, ONIG_OPTION_NONE);
    bool const found = at >= 0;
    if (at < 0 && at != ONIG_MISMATCH) *compiled = false;
    if (found) {
        *start = region->beg[0];
        *end = region->end[0];
    }
    onig_region_free(region, 1);
    onig_free(reg);
    return found;
}

// The list's match against its expressions compiled alone: the earliest
// start wins, the earlier expression among equal starts, with the bounds
// and groups it finds alone. Lists with an expression that does not
// compile alone are left out.
// Each expression compiled alone once: the lists repeat the pattern, and
// compiling is most of an input's time.
class programs_alone {
public:
    // Null where the expression does not compile.
    RegexProgram const* of(std::string const& pattern) {
        auto [it, added] = programs_.try_emplace(pattern);
        if (added)
            it->second.compiled =
                compile_regex(it->second.program, nullptr, pattern.data(), pattern.data() + pattern.size());
        return it->second.compiled ? &it->second.program : nullptr;
    }

private:
    struct entry {
        RegexProgram program;
        bool compiled = false;
    };
    std::map<std::string, entry> programs_;
};

void expect_list_matches_alone(std::vector<std::string> const& list, std::string const& text, programs_alone& alone,
                               RegexMatchState& state) {
    int32_t expected = -1;
    regex_span<char> expected_bounds;
    std::vector<regex_span<char>> expected_captures;
    std::vector<RegexSetEntry> entries;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string const& p = list[i];
        RegexProgram const* program = alone.of(p);
        if (!program) return;
        regex_span<char> bounds;
        std::vector<regex_span<char>> captures;
        if (regex_search(*program, text.data(), text.data() + text.size(), &bounds, &captures, state) &&
            (expected < 0 || bounds.start < expected_bounds.start)) {
            expected = static_cast<int32_t>(i);
            expected_bounds = bounds;
            expected_captures = captures;
        }
        entries.push_back({p.data(), p.data() + p.size(), 0, -1});
    }
    RegexSetProgram set;
    if (compile_regex_set(set, nullptr, entries) != 0) return;  // too large laid out together
    regex_span<char> bounds;
    std::vector<regex_span<char>> captures;
    int32_t const found = regex_set_search(set, text.data(), text.data() + text.size(), text.data(),
                                           text.data() + text.size(), 0, &bounds, &captures, state);
    if (found != expected) __builtin_trap();
    if (found >= 0 && (bounds != expected_bounds || captures != expected_captures)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* begin = reinterpret_cast<char const*>(data);
    char const* split = static_cast<char const*>(std::memchr(begin, 0, size));
    if (!split) split = begin + size;
    std::string const pattern(begin, split);
    std::string const text(split == begin + size ? split : split + 1, begin + size);

    RegexMatchState state;
    programs_alone alone;
    RegexProgram const* program = alone.of(pattern);
    bool const ours = program != nullptr;
    regex_span<char> bounds;
    std::vector<regex_span<char>> captures;
    bool const found = ours && regex_search(*program, text.data(), text.data() + text.size(), &bounds, &captures, state);
    if (found && (bounds.start < text.data() || bounds.end > text.data() + text.size() || bounds.start > bounds.end)) {
        __builtin_trap();
    }

    std::vector<RegexSetEntry> entries;
    for (int flags = 0; flags < 4; ++flags) entries.push_back({pattern.data(), pattern.data() + pattern.size(), flags, -1});
    RegexSetProgram set;
    compile_regex_set(set, nullptr, entries);
    std::u32string wide;
    for (char c : text) wide.push_back(static_cast<unsigned char>(c));
    std::vector<regex_span<char32_t>> set_captures;
    for (size_t from = 0; from <= std::min<size_t>(wide.size(), 16); ++from) {
        for (int anchor : {0, REGEX_RUN_NO_SEARCH_START_ANCHOR})
            regex_set_search(set, wide.data() + from, wide.data() + wide.size(), wide.data(),
                             wide.data() + wide.size(), REGEX_RUN_REFUSE_EMPTY_AT_START | anchor, nullptr,
                             &set_captures, state, {0});
    }

    // A list whose expressions begin alike takes their shared steps with
    // one thread: the pattern twice, and the pattern's two halves at its
    // first line feed, answer as their expressions searched alone.
    size_t const cut = pattern.find('\n');
    std::vector<std::string> lists[2] = {{pattern, pattern}, {}};
    if (cut != std::string::npos) lists[1] = {pattern.substr(0, cut), pattern.substr(cut + 1)};
    for (std::vector<std::string> const& list : lists) {
        if (list.empty()) continue;
        expect_list_matches_alone(list, text, alone, state);
    }

    if (!ours || !plain_dialect(pattern) || !valid_utf8(text) || (!text.empty() && text.back() == '\n')) return 0;
    bool compiled = false;
    long start = -1, end = -1;
    bool const theirs = onig_bounds(pattern, text, &compiled, &start, &end);
    if (!compiled) return 0;
    if (found != theirs) __builtin_trap();
    if (found && (bounds.start - text.data() != start || bounds.end - text.data() != end)) __builtin_trap();
    return 0;
}
