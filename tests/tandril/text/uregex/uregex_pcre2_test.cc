// uregex against PCRE2 in UTF and UCP mode, on random patterns of the Perl
// subset both read alike, over texts of ASCII, é, an astral character and
// line breaks. Both take ^ and $ at line breaks (PCRE2 multi-line, with any
// of CR, LF and CRLF as a line break in patterns that hold them, ^ after one
// at the text end too) and let . take line breaks.

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/uregex/uregex.h"

namespace {

using span_list = std::vector<std::pair<long, long>>;

class pcre2_pattern {
public:
    pcre2_pattern(std::u32string const& pattern, uint32_t flags) {
        uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX | PCRE2_DOTALL;
        if (flags & REGEX_IGNORE_CASE) options |= PCRE2_CASELESS;
        if (flags & REGEX_LITERAL) options = PCRE2_UTF | PCRE2_LITERAL | (options & PCRE2_CASELESS);
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        // With CR as a line break PCRE2 never starts a match between CR and
        // LF; only ^ and $ need it.
        bool const anchors = !(flags & REGEX_LITERAL) && pattern.find_first_of(U"^$") != std::u32string::npos;
        pcre2_set_newline(context, anchors ? PCRE2_NEWLINE_ANYCRLF : PCRE2_NEWLINE_LF);
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset,
                             context);
        pcre2_compile_context_free(context);
        data = pcre2_match_data_create(32, nullptr);
    }
    ~pcre2_pattern() {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    bool ok() const { return code != nullptr; }

    // The group spans of a match at or after `start`, empty when none; an
    // unset group is {-1, -1}.
    span_list match_at(std::u32string const& text, size_t start, uint32_t options) const {
        int const n = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                                  options | PCRE2_NO_UTF_CHECK, data, nullptr);
        span_list spans;
        PCRE2_SIZE const* v = pcre2_get_ovector_pointer(data);
        uint32_t groups = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
        for (int i = 0; n > 0 && i <= static_cast<int>(groups); ++i) {
            bool const set = i < n && v[2 * i] != PCRE2_UNSET;
            spans.emplace_back(set ? static_cast<long>(v[2 * i]) : -1, set ? static_cast<long>(v[2 * i + 1]) : -1);
        }
        return spans;
    }

    // Whole-match spans of every match, the usual way past empty matches.
    span_list all(std::u32string const& text) const {
        span_list found;
        size_t start = 0;
        uint32_t options = 0;
        while (start <= text.size()) {
            span_list const m = match_at(text, start, options);
            if (m.empty()) {
                if (!options) break;
                options = 0;
                ++start;
                continue;
            }
            found.push_back(m[0]);
            start = static_cast<size_t>(m[0].second);
            options = m[0].first == m[0].second ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        }
        return found;
    }

private:
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
};

// Both engines' groups, unset ones mapped to {-1, -1}.
span_list spans_of(std::vector<u32substring> const& spans, std::u32string const& text,
                   std::vector<bool> const& taking_part) {
    span_list out;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (!taking_part[i]) out.emplace_back(-1, -1);
        else out.emplace_back(spans[i].begin - text.data(), spans[i].end - text.data());
    }
    return out;
}

std::u32string random_pattern(std::mt19937& rng, int depth = 0) {
    static std::u32string const atoms[] = {U"a", U"b", U"\u00E9", U"\U0001F600", U"\\n", U"\\r", U".", U"\\w",
                                           U"\\W", U"\\d", U"\\s", U"[ab]", U"[^a\\n]", U"[a-z\u00E9]", U"\\b",
                                           U"^", U"$", U"A", U"\u00C9", U"[[:alpha:]]"};
    static std::u32string const quantifiers[] = {U"", U"", U"*", U"+", U"?", U"{1,2}", U"*?", U"+?"};
    std::u32string pattern;
    for (size_t n = 1 + rng() % 4; n > 0; --n) {
        if (depth < 2 && rng() % 5 == 0) {
            // The engines repeat a group that can match empty differently
            // (Boost stops once an iteration matched empty, PCRE2 lets it
            // run on to the rest), so groups take no quantifier.
            pattern += (rng() % 3 ? U"(" : U"(?:") + random_pattern(rng, depth + 1);
            if (rng() % 2) pattern += U"|" + random_pattern(rng, depth + 1);
            pattern += U")";
            continue;
        }
        std::u32string const& atom = atoms[rng() % std::size(atoms)];
        bool const assertion = atom == U"^" || atom == U"$" || atom == U"\\b" || atom == U"\\B";
        pattern += atom + (assertion ? U"" : quantifiers[rng() % std::size(quantifiers)]);
    }
    return pattern;
}

std::u32string random_text(std::mt19937& rng) {
    static constexpr char32_t alphabet[] = {U'a', U'b', U'A', U'1', U' ', U'\n', U'\r', U'\u00E9', U'\u00C9',
                                            U'\U0001F600', U'_'};
    std::u32string text;
    for (size_t n = rng() % 24; n > 0; --n) text += alphabet[rng() % std::size(alphabet)];
    // A CRLF pair now and then.
    if (rng() % 3 == 0) text.insert(rng() % (text.size() + 1), U"\r\n");
    return text;
}

// Where the engines may part, by the rules of the traits or the libraries:
// \B is left out, since Boost takes it only between two characters of one
// kind, never at the ends of the text, where PCRE2 takes it beside a
// non-word character; and
// Boost reads $ before the \n of \r\n and ^ after its \r as line ends and
// starts, where PCRE2 keeps CRLF whole.
bool crosses_crlf(std::u32string const& pattern, std::u32string const& text) {
    return (pattern.find(U'^') != std::u32string::npos || pattern.find(U'$') != std::u32string::npos) &&
           text.find(U"\r\n") != std::u32string::npos;
}

TEST(uregex_against_pcre2, match_search_and_search_all) {
    std::mt19937 rng(2024);
    std::atomic<bool> const go{false};
    int compared = 0;
    for (int i = 0; i < 1500; ++i) {
        std::u32string const pattern = random_pattern(rng);
        uint32_t const flags = (i % 3 == 1 ? REGEX_IGNORE_CASE : 0) | (i % 5 == 4 ? REGEX_LITERAL : 0);
        pcre2_pattern const oracle(pattern, flags);
        result<uregex> compiled = uregex::parse(pattern, flags);
        ASSERT_EQ(compiled.ok(), oracle.ok()) << convert_utf32_to_utf8(pattern);
        if (!oracle.ok()) continue;
        for (int t = 0; t < 6; ++t) {
            std::u32string const text = random_text(rng);
            if (crosses_crlf(pattern, text) && !(flags & REGEX_LITERAL)) continue;
            SCOPED_TRACE("pattern " + convert_utf32_to_utf8(pattern) + " flags " + std::to_string(flags) +
                         " text " + testing::PrintToString(std::vector<uint32_t>(text.begin(), text.end())));
            char32_t const* begin = text.data();
            char32_t const* end = begin + text.size();

            span_list const first = oracle.match_at(text, 0, 0);
            EXPECT_EQ(uregex::search(compiled.value(), begin, end).value(), !first.empty());
            EXPECT_EQ(uregex::match(compiled.value(), begin, end).value(),
                      !oracle.match_at(text, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED).empty());

            std::vector<u32substring> spans;
            result<bool> found = uregex::search(compiled.value(), text, REGEX_PERL_MATCH, &spans);
            ASSERT_TRUE(found.ok());
            ASSERT_EQ(found.value(), !first.empty());
            if (!first.empty()) {
                // A group that took no part reads as -1 on both sides.
                std::vector<bool> taking_part;
                for (auto const& s : first) taking_part.push_back(s.first >= 0);
                ASSERT_EQ(spans.size(), first.size());
                EXPECT_EQ(spans_of(spans, text, taking_part), first);
            }

            result<std::vector<u32substring>> all = uregex::search_all(compiled.value(), begin, end, 0, go);
            ASSERT_TRUE(all.ok());
            span_list every;
            for (u32substring s : all.value()) every.emplace_back(s.begin - begin, s.end - begin);
            EXPECT_EQ(every, oracle.all(text));
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
}

TEST(uregex_against_pcre2, an_escaped_text_is_found_where_pcre2_finds_it) {
    std::mt19937 rng(77);
    std::u32string const alphabet = U".[]{}+*?|^$()-,=:!\\ a\u00E9\U0001F600\n";
    for (int i = 0; i < 400; ++i) {
        std::u32string t;
        for (size_t n = 1 + rng() % 8; n > 0; --n) t += alphabet[rng() % alphabet.size()];
        std::u32string const text = random_text(rng) + t + random_text(rng);
        result<uregex> escaped = uregex::parse(escape_regex(t), 0);
        ASSERT_TRUE(escaped.ok());
        std::vector<u32substring> spans;
        ASSERT_TRUE(uregex::search(escaped.value(), text, 0, &spans).value());
        span_list const oracle = pcre2_pattern(t, REGEX_LITERAL).match_at(text, 0, 0);
        ASSERT_FALSE(oracle.empty());
        EXPECT_EQ(spans[0].begin - text.data(), oracle[0].first);
        EXPECT_EQ(spans[0].str(), t);
    }
}

}  // namespace
