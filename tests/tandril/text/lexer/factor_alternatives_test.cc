/*
 * Checks that rewriting a pattern to share the beginnings of its alternatives leaves its meaning
 * alone. A table pins the exact output for chosen patterns, including those that must come back
 * unchanged. A seeded generator then builds random patterns, and each one that the rewrite changes
 * is run beside its rewrite in Oniguruma on random texts, comparing compilation, match and
 * captures.
 */
#include "tandril/text/lexer/factor_alternatives.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tests/support/onig_utf8_twin.h"
#include "tests/support/property_iterations.h"

namespace {

// The rewrite works on UTF-32, so the pattern is converted on the way in and back on the way out,
// which lets the tests compare plain UTF-8 strings.
std::string factored(std::string const& pattern) {
    return convert_utf32_to_utf8(factor_alternatives(convert_utf8_to_utf32(pattern)));
}

TEST(factor_alternatives, shared_first_literals_are_written_once) {
    // Each pair is a pattern and its exact rewrite; equal strings mean that nothing may be
    // changed. In the second pair the four words share "a", and "animation" and "animation-delay"
    // then share "nimation", which leaves (?:|-delay). The empty branch stays first because the
    // shorter word came first, and alternatives are tried in order.
    std::pair<char const*, char const*> const cases[] = {
        {"abc|abd|e", "ab(?:c|d)|e"},
        {"(?i)(?<![-\\w])(?:all|animation|animation-delay|azimuth)(?![-\\w])",
         "(?i)(?<![-\\w])(?:a(?:ll|nimation(?:|-delay)|zimuth))(?![-\\w])"},
        {"(x|xy)(ab|a)", "(x(?:|y))(a(?:b|))"},
        // Order is kept: only neighbours are joined.
        {"ab|c|ad", "ab|c|ad"},
        {"\\-a|\\-b|-c", "\\-(?:a|b)|-c"},
        {"(?<name>ab|ac)|(?>ab|ac)|(?=ab|ac)", "(?<name>a(?:b|c))|(?>a(?:b|c))|(?=a(?:b|c))"},
        // A quantified or special first character is not a literal.
        {"a*b|a*c|a{2}|a{3}|.a|.b|[a]|[b]", "a*b|a*c|a{2}|a{3}|.a|.b|[a]|[b]"},
        {"ab*|ac", "a(?:b*|c)"},
        {"a\\w|a\\d", "a(?:\\w|\\d)"},
        {"\\wa|\\wb", "\\wa|\\wb"},
        // Cuts that would split what case folding reads as one character.
        {"(?i)(?:ss|st|sa)", "(?i)(?:ss|st|sa)"},
        {"(?i)(?:fia|fib)", "(?i)(?:fi(?:a|b))"},
        {"(?i)(?:fa|fi|fla)", "(?i)(?:fa|fi|fla)"},
        {"(?i:ab|as)", "(?i:a(?:b|s))"},
        {"(?i)(?:sx|s\\x{74})", "(?i)(?:sx|s\\x{74})"},
        {"(?i)(?:éa|éb)", "(?i)(?:éa|éb)"},
        {"éa|éb", "é(?:a|b)"},
        {"ss|st", "s(?:s|t)"},
        // Left as written: look-behinds, conditionals, absent groups.
        {"(?<=ab|ac)x|(?<!ab|ac)", "(?<=ab|ac)x|(?<!ab|ac)"},
        {"(a)(?(1)ab|ac)", "(a)(?(1)ab|ac)"},
        {"(?~ab|ac)", "(?~ab|ac)"},
        {"[|(]a|[|(]b|a\\|b|a\\|c", "[|(]a|[|(]b|a\\|(?:b|c)"},
        {"(?#a|b)ab|ac", "(?#a|b)ab|ac"},
        // A look-behind is tried after the look-aheads that follow it, unless
        // that renumbers a capture or a group may be referred to.
        {"(?<=a)(?=b)c", "(?=b)(?<=a)c"},
        {"x|(?<=a)(?=b)(?!c)d|(?<!e)(?=f)", "x|(?=b)(?!c)(?<=a)d|(?=f)(?<!e)"},
        {"(?<=(a))(?=b)", "(?=b)(?<=(a))"},
        {"(?<=(a))(?=(b))", "(?<=(a))(?=(b))"},
        {"(?<=a)(?=b)*", "(?<=a)(?=b)*"},
        {"(?<=(a))(?=b)\\1", "(?<=(a))(?=b)\\1"},
        {"(?<=a)(?=b)(?(1)c)", "(?<=a)(?=b)(?(1)c)"},
        // Whole patterns left as written.
        {"ab|(?i)ac", "ab|(?i)ac"},
        {"(?x) ab | ac", "(?x) ab | ac"},
        {"\\cab|\\cac", "\\cab|\\cac"},
        {"(ab|ac", "(ab|ac"},
        {"ab|ac)", "ab|ac)"},
    };
    for (auto const& [pattern, expected] : cases) EXPECT_EQ(factored(pattern), expected) << pattern;
    // A thousand nested groups around ab|ac must come back as written, although the same
    // alternation inside a few groups is factored, as the table shows.
    std::string const deep = std::string(1000, '(') + "ab|ac" + std::string(1000, ')');
    EXPECT_EQ(factored(deep), deep);
}

// Random alternations of words sharing beginnings, with the library's other
// constructs among them, over characters that fold together.
class alternation_maker {
public:
    // A fixed seed repeats the same sequence of patterns and texts from run to run with the same
    // standard library, so a failure can be reproduced.
    explicit alternation_maker(unsigned seed) : random(seed) {}

    // Gives a number from 0 to n - 1. n must be at least 1, since 0 - 1 would wrap round to the
    // largest unsigned value.
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random); }

    std::string pattern() {
        static char const* const starts[] = {"", "(?i)", "(?i)(?:", "(?m)", "\\G", "^"};
        std::string const start = starts[pick(sizeof starts / sizeof *starts)];
        // Only the start "(?i)(?:" ends in a colon and leaves a group to close. The empty start
        // has to be ruled out before back() is called.
        return start + alternation(0) + (!start.empty() && start.back() == ':' ? ")" : "");
    }

    std::string text() {
        // Entries are whole strings because several take more than one byte in UTF-8; picking
        // single bytes would produce broken text.
        static char const* const characters[] = {"a", "b", "s", "t", "f", "i", "l", "S", "T", "F", "-", ".",
                                                 "ß", "ﬆ", "ﬁ", "ﬀ", "ſ", "K", "é", "\n", " "};
        std::string out;
        unsigned const length = pick(10);
        for (unsigned i = 0; i < length; ++i) out += characters[pick(sizeof characters / sizeof *characters)];
        return out;
    }

private:
    std::mt19937 random;

    std::string alternation(int depth) {
        std::string out;
        std::vector<std::string> last;
        unsigned const count = 1 + pick(5);
        for (unsigned i = 0; i < count; ++i) {
            if (i) out += "|";
            // Often a variant of the previous alternative, so that runs share.
            std::vector<std::string> word(last.begin(), last.begin() + pick(static_cast<unsigned>(last.size()) + 1));
            unsigned const more = pick(4);
            for (unsigned k = 0; k < more; ++k) word.push_back(piece(depth));
            for (std::string const& p : word) out += p;
            last = word;
        }
        return out;
    }

    std::string piece(int depth) {
        static char const* const literals[] = {"a", "s", "s", "t", "f", "f", "i", "l", "S", "F", "\\-", "-", "\\.",
                                               "ß", "ﬆ", "é", "K"};
        static char const* const others[] = {"a*", "s?", "t+", "a{1,2}", "[st]", "[^a]", ".", "\\w", "\\b", "$",
                                             "\\x{73}", "\\1", "(?i)", "\\K"};
        unsigned const kind = pick(10);
        if (kind < 6) return literals[pick(sizeof literals / sizeof *literals)];
        // From depth 3 on no group is opened, which bounds the recursion to three nested groups.
        // Above that, two draws in ten open one.
        if (kind < 8 || depth >= 3) return others[pick(sizeof others / sizeof *others)];
        static char const* const groups[] = {"(", "(?:", "(?i:", "(?-i:", "(?>", "(?=", "(?!", "(?<=", "(?<!",
                                             "(?<g>"};
        std::string const open = groups[pick(sizeof groups / sizeof *groups)];
        return open + alternation(depth + 1) + ")" + (pick(4) == 0 ? "*" : "");
    }
};

// Oniguruma is the oracle: the rewritten pattern must compile as the
// original does and find the same match and captures from every start.
TEST(factor_alternatives, random_rewrites_match_and_capture_as_the_original) {
    alternation_maker maker(89);
    int const cases = token_testing::property_iterations(3000);
    int rewritten = 0;
    for (int i = 0; i < cases; ++i) {
        std::string const pattern = maker.pattern();
        std::string const rewrite = factored(pattern);
        // An unchanged pattern would only be compared with itself, so it is skipped and not
        // counted.
        if (rewrite == pattern) continue;
        ++rewritten;
        for (unsigned options : {256u, 288u}) {
            onig_twin::twin_result const a = onig_twin::search_utf8_twin(pattern, options, nullptr);
            onig_twin::twin_result const b = onig_twin::search_utf8_twin(rewrite, options, nullptr);
            // The maker also builds patterns the library may refuse, such as a reference to a
            // group that does not exist. Both forms must then be refused, and there is nothing to
            // search with.
            ASSERT_EQ(a.compiled, b.compiled) << pattern << " as " << rewrite << ": " << a.error << b.error;
            if (!a.compiled) continue;
            for (int t = 0; t < 6; ++t) {
                std::string const text = maker.text();
                // Starts are counted in characters, not bytes: "ßa" has three bytes but two
                // characters, so it is searched from 0, 1 and 2. The last start is the end of the
                // text, where an empty match is still possible.
                long const length = static_cast<long>(convert_utf8_to_utf32(text).size());
                for (long start = 0; start <= length; ++start) {
                    ASSERT_EQ(onig_twin::describe(onig_twin::search_utf8_twin(pattern, options, &text, start)),
                              onig_twin::describe(onig_twin::search_utf8_twin(rewrite, options, &text, start)))
                        << pattern << " as " << rewrite << " on \"" << text << "\" from " << start;
                }
            }
        }
    }
    // The maker must keep producing patterns the rewrite changes.
    EXPECT_GT(rewritten, cases / 10);
}

}  // namespace
