// The dialect and the compiled programs against Oniguruma: over random
// patterns of the shared dialect our parser accepts exactly what Oniguruma
// compiles, except the refusals the dialect names; and the byte code, run by
// the test interpreter, finds Oniguruma's leftmost match and captures.

#include <gtest/gtest.h>

#include <random>

#include "tests/support/property_iterations.h"
#include "tests/tandril/text/uregex/engine/backtrack_interpreter.h"
#include "tests/tandril/text/uregex/engine/compile_test_helpers.h"
#include "tests/tandril/text/uregex/engine/onig_oracle.h"
#include "tests/tandril/text/uregex/engine/random_patterns.h"

namespace {

using regex_testing::onig_search_text;

// Where the dialect knowingly differs from Oniguruma's Ruby syntax: the
// constructs it refuses, and a repeat with an explicit maximum of 0 after a
// minimum, which it reads as unbounded.
bool is_named_refusal(std::string const& error) {
    // The whole error text is compared, so a refusal counts only while its wording here equals the
    // parser's. A reworded message would no longer be excused, and the pattern would then be held
    // to Oniguruma's verdict.
    for (char const* refusal :
         {"Look behind of variable length is not supported", "Captures in look behind are not supported",
         "Anchors inside a look behind are not supported", "Look behind is too long",
         "Look behind has too many alternatives", "Lookarounds inside a look behind are not supported",
         "Atomic groups are not supported",
          "Named captures are not supported", "Back references are unsupported", "\\k is unsupported",
          "\\g is unsupported", "\\G is unsupported", "Possessive quantifiers are unsupported",
          // Oniguruma lets a quantifier follow a quantifier, and reads a "{"
          // that does not start a well-formed repeat as a literal.
          "Invalid target for quantifier", "Invalid decimal digit"}) {
        if (error == refusal) return true;
    }
    return false;
}

// Oniguruma refuses a quantifier with nothing to repeat: after an anchor, an
// alternation bar, an option setting, a comment or a lookahead. The dialect
// quantifies the anchor, the alternation or the node before.
bool quantifies_what_oniguruma_refuses(std::string const& previous_token) {
    // Tokens are compared whole. The ")" entry stands for every closing parenthesis, because the
    // previous token alone does not tell whether a lookahead or a plain group was closed. The
    // excuse is therefore wider than needed, as "(a)*" also gets it.
    for (char const* token : {"^", "$", "\\b", "\\B", "\\A", "\\z", "|", "(?i)", "(?-i)", "(?#c)", ")"}) {
        if (previous_token == token) return true;
    }
    return false;
}

// A lone "{" is a token of its own and does not count as a quantifier, while "{2}" or "{,2}" does.
// "*?", "++" and the like are recognised by their first character.
bool is_quantifier_token(std::string const& token) {
    return token[0] == '*' || token[0] == '+' || token[0] == '?' || (token[0] == '{' && token.size() > 1);
}

// Joins one to seven tokens without balancing groups or brackets, so that malformed patterns are
// tried too. The flag, once set by any adjacent pair, stays set for the whole pattern.
std::string random_token_soup(std::mt19937& rng, bool* refused_by_oniguruma_only) {
    static char const* const tokens[] = {
        "a", "b", "k", "\\x{e9}", "1", " ", ".", "|", "(", ")", "(?:", "(?=", "(?!", "(?i)", "(?i:", "(?-i)",
        "*", "+", "?", "*?", "+?", "??", "{2}", "{1,3}", "{,2}", "{2,}", "[ab]", "[^a]", "[a-k]", "[[:alpha:]]",
        "\\d", "\\w", "\\s", "\\h", "\\W", "^", "$", "\\b", "\\B", "\\A", "\\z", "\\t", "\\x41", "\\p{L}",
        "\\p{^Lu}", "\\P{Nd}", "(?<=", "(?<!", "(?>", "\\1", "*+", "++", "(?#c)", "]", "[", "{", "}", "[a&&b]",
    };
    std::string out;
    // "(" is not among the tokens that set the flag, so a quantifier at the very start of the
    // pattern leaves it false.
    std::string previous = "(";
    *refused_by_oniguruma_only = false;
    int const n = 1 + static_cast<int>(rng() % 7);
    for (int i = 0; i < n; ++i) {
        std::string const token = tokens[rng() % std::size(tokens)];
        // Only neighbouring tokens are looked at: "^" followed by "*" sets the flag, "a" followed
        // by "*" does not.
        if (is_quantifier_token(token) && quantifies_what_oniguruma_refuses(previous)) {
            *refused_by_oniguruma_only = true;
        }
        out += token;
        previous = token;
    }
    return out;
}

TEST(onig_differential, ours_parses_exactly_what_oniguruma_compiles) {
    std::mt19937 rng(1227);
    int const rounds = token_testing::property_iterations(4000);
    int agreed = 0;
    for (int i = 0; i < rounds; ++i) {
        bool refused_by_oniguruma_only = false;
        std::string const pattern = random_token_soup(rng, &refused_by_oniguruma_only);
        RegexCompileCache cache;
        regex_parse_result const ours = parse_regex(substring(pattern), 0, -1, cache);
        bool const theirs = onig_search_text(pattern, nullptr).compiled;
        // The two excuses work in opposite directions. Here only our parser refuses, and the error
        // has to be a named one; below only Oniguruma refuses, and the token pair has to explain
        // it. Any other disagreement fails.
        if (!ours.root && theirs && is_named_refusal(ours.error_text)) continue;
        if (ours.root && !theirs && refused_by_oniguruma_only) continue;
        EXPECT_EQ(ours.root != nullptr, theirs) << pattern << " ours: " << ours.error_text;
        ++agreed;
    }
    // Excused patterns do not reach the counter, so a run in which the excuses swallow half the
    // patterns fails instead of passing on little evidence. With 4000 rounds, more than 2000 have
    // to be compared.
    EXPECT_GT(agreed, rounds / 2);
}

TEST(onig_differential, interpreted_programs_find_oniguruma_matches) {
    std::mt19937 rng(20261227);
    regex_testing::pattern_maker maker(rng);
    int const rounds = token_testing::property_iterations(1500);
    int compared = 0;
    for (int i = 0; i < rounds; ++i) {
        std::string const pattern = maker.pattern();
        RegexCompileCache cache;
        RegexProgram program;
        // Each generated pattern is expected to compile. One that does not is reported and passed
        // over, so the remaining rounds still run.
        if (!regex_testing::compile_pattern(pattern, cache, &program)) {
            ADD_FAILURE() << "does not compile: " << pattern;
            continue;
        }
        for (int t = 0; t < 6; ++t) {
            std::u32string text;
            // One text in two forms: UTF-8 for Oniguruma and code points for the interpreter.
            std::string const utf8 = regex_testing::random_text(rng, &text);
            regex_testing::onig_match const theirs = onig_search_text(pattern, &utf8);
            ASSERT_TRUE(theirs.compiled) << pattern;
            regex_testing::interpreted_match const ours = regex_testing::backtrack_interpreter(program, text).search();
            // A search that was given up has no verdict, so this has to come before any comparison
            // of results.
            if (ours.gave_up || theirs.gave_up) continue;
            // For these patterns only a disagreement about whether there is a match is passed
            // over. When both engines find one, its bounds and registers are still compared.
            if (regex_testing::oniguruma_misses_matches(pattern) && ours.found != theirs.found) continue;
            ++compared;
            // A fatal check, since the offsets below mean something only when both sides agree
            // that there is a match.
            ASSERT_EQ(ours.found, theirs.found) << pattern << " on \"" << utf8 << "\"";
            if (!ours.found) continue;
            EXPECT_EQ(ours.start, theirs.start) << pattern << " on \"" << utf8 << "\"";
            EXPECT_EQ(ours.end, theirs.end) << pattern << " on \"" << utf8 << "\"";
            EXPECT_EQ(ours.registers, theirs.registers) << pattern << " on \"" << utf8 << "\"";
        }
    }
    // Each pattern has six texts, and more than five on average must get past the skips: with 1500
    // rounds, over 7500 of 9000.
    EXPECT_GT(compared, rounds * 5);
}

// Alternatives that start alike share their first states; the shared state
// must still offer the earlier alternative first.
TEST(onig_differential, shared_prefixes_keep_the_preference_order) {
    struct probe {
        char const* pattern;
        char const* text;
    };
    // Several probes are the same alternatives in swapped order: on "ab", "a|ab" ends at 1 and
    // "ab|a" at 2. In "(a|ab)(c|bcd)" on "abcd" the first group keeps "a", so the second has to
    // take "bcd".
    probe const probes[] = {
        {"a|ab", "ab"},       {"ab|a", "ab"},         {"(a)|(ab)", "ab"},     {"(ab)|(a)", "ab"},
        {"(?:a|ab)(b?)", "abb"}, {"ab*?|a", "abb"},   {"a(?:b|bc)", "abc"},   {"(?:ab|abc)d?", "abcd"},
        {"(a)*?|a", "aa"},    {"a{1,2}?|aa", "aa"},   {"(a|ab)(c|bcd)", "abcd"}, {"(?:a(b)|ab(c))", "abc"},
    };
    for (probe const& p : probes) {
        RegexCompileCache cache;
        RegexProgram program;
        ASSERT_TRUE(regex_testing::compile_pattern(p.pattern, cache, &program)) << p.pattern;
        std::string const utf8 = p.text;
        // Copying each byte to one code point is right only for ASCII, which all the probe texts
        // are.
        std::u32string const text(utf8.begin(), utf8.end());
        regex_testing::onig_match const theirs = onig_search_text(p.pattern, &utf8);
        regex_testing::interpreted_match const ours = regex_testing::backtrack_interpreter(program, text).search();
        ASSERT_TRUE(ours.found && theirs.found) << p.pattern;
        EXPECT_EQ(ours.end, theirs.end) << p.pattern;
        EXPECT_EQ(ours.registers, theirs.registers) << p.pattern;
    }
}

TEST(onig_differential, case_orbits_reach_kelvin_and_long_s) {
    struct probe {
        char const* pattern;
        char const* text;
    };
    // No expected result is written down, as Oniguruma supplies it. The last probe puts a negated
    // class under case folding.
    probe const probes[] = {
        {"(?i)k", "\xE2\x84\xAA"}, {"(?i)K", "\xE2\x84\xAA"}, {"(?i)\\x{212A}", "k"}, {"(?i)\\x{212A}", "K"},
        {"(?i)s", "\xC5\xBF"},     {"(?i)\\x{17F}", "S"},      {"(?i)[k]", "\xE2\x84\xAA"}, {"(?i)[^k]", "K"},
    };
    for (probe const& p : probes) {
        RegexCompileCache cache;
        RegexProgram program;
        ASSERT_TRUE(regex_testing::compile_pattern(p.pattern, cache, &program)) << p.pattern;
        std::u32string text;
        std::string const utf8 = p.text;
        for (size_t i = 0; i < utf8.size();) {
            unsigned char const b = static_cast<unsigned char>(utf8[i]);
            // Decodes sequences of one to three bytes, which covers these probes; a new probe must
            // be well-formed and stay below U+10000. For example E2 84 AA gives 2, then 0x84, then
            // 0x212A, and C5 BF gives 0x17F.
            int const n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
            char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : b & 0x0F;
            for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
            text.push_back(c);
            i += static_cast<size_t>(n);
        }
        regex_testing::onig_match const theirs = onig_search_text(p.pattern, &utf8);
        regex_testing::interpreted_match const ours = regex_testing::backtrack_interpreter(program, text).search();
        // Only the presence of a match is compared here, not its bounds.
        EXPECT_EQ(ours.found, theirs.found) << p.pattern << " on " << p.text;
    }
}

}  // namespace
