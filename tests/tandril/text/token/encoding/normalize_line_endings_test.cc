/*
 * Tests the rewriting of CR LF, LF CR and lone CR to a single LF, in place and over text that
 * arrives in pieces. The state returned for one piece goes in with the next, so a pair cut in two
 * still counts as one break. Fixed cases pin down text and state, and random texts are compared
 * with a Python regular expression, both whole and cut up.
 */
#include "tandril/text/token/encoding/normalize_line_endings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "tests/tandril/text/token/encoding/decoding_helpers.h"

namespace {

struct normalized {
    std::u32string text;
    int32_t state;
};

// Works on its own copy, because the function rewrites the buffer and returns the new end. The
// resize drops the leftover tail: "a\r\nb" goes from 4 characters to 3.
normalized normalize(std::u32string text, int32_t state = line_state_none) {
    char32_t* end = normalize_line_endings(text.data(), text.data() + text.size(), &state);
    text.resize(static_cast<size_t>(end - text.data()));
    return {text, state};
}

// Pieces normalised one after another with the state carried over.
std::u32string normalize_pieces(std::u32string const& text, std::vector<size_t> const& cuts, int32_t* state) {
    std::u32string out;
    size_t start = 0;
    // Runs once more than there are cuts, the last round taking the tail; without cuts that round
    // is the whole text. Cuts must ascend and stay within the text, or end - start would wrap. A
    // repeated cut gives an empty piece.
    for (size_t i = 0; i <= cuts.size(); ++i) {
        size_t const end = i == cuts.size() ? text.size() : cuts[i];
        normalized const piece = normalize(text.substr(start, end - start), *state);
        out += piece.text;
        *state = piece.state;
        start = end;
    }
    return out;
}

TEST(normalize_line_endings, pairs_lone_breaks_and_the_state_left) {
    // A pair uses up both characters and leaves no state, so "\n\r\n" is a pair followed by a lone
    // LF: two breaks, ending in line_state_after_lf. In "\r\r\n" the first CR stands alone and the
    // second pairs with the LF.
    struct line_case {
        std::u32string in;
        std::u32string out;
        int32_t state;
    } const cases[] = {
        {U"a\r\nb", U"a\nb", line_state_none},   {U"a\n\rb", U"a\nb", line_state_none},
        {U"a\rb", U"a\nb", line_state_none},     {U"a\r\rb", U"a\n\nb", line_state_none},
        {U"a\n\nb", U"a\n\nb", line_state_none}, {U"\n\r\n", U"\n\n", line_state_after_lf},
        {U"\r\n\r", U"\n\n", line_state_after_cr}, {U"ab\r", U"ab\n", line_state_after_cr},
        {U"ab\n", U"ab\n", line_state_after_lf}, {U"ab", U"ab", line_state_none},
        {U"", U"", line_state_none},             {U"x\n\r\r\ny", U"x\n\ny", line_state_none},
        {U"\r\r\n", U"\n\n", line_state_none},   {U"no breaks at all", U"no breaks at all", line_state_none},
    };
    for (line_case const& c : cases) {
        normalized const got = normalize(c.in);
        EXPECT_EQ(got.text, c.out) << decoding_helpers::describe(c.in);
        EXPECT_EQ(got.state, c.state) << decoding_helpers::describe(c.in);
    }
}

TEST(normalize_line_endings, a_pair_split_between_pieces_is_one_break) {
    // The cut falls between the two break characters: "a\r" gives "a\n" and line_state_after_cr,
    // then the LF opening "\nb" is swallowed.
    int32_t state = line_state_none;
    EXPECT_EQ(normalize_pieces(U"a\r\nb", {2}, &state), U"a\nb");
    state = line_state_none;
    EXPECT_EQ(normalize_pieces(U"a\n\rb", {2}, &state), U"a\nb");
    // An empty piece leaves the state alone.
    for (int32_t s : {line_state_none, line_state_after_cr, line_state_after_lf}) {
        normalized const empty = normalize(U"", s);
        EXPECT_EQ(empty.state, s);
    }
    // The state on entry decides the first character.
    EXPECT_EQ(normalize(U"\nx", line_state_after_cr).text, U"x");
    EXPECT_EQ(normalize(U"\rx", line_state_after_lf).text, U"x");
    // The same character twice is no pair, so this CR is a break of its own.
    EXPECT_EQ(normalize(U"\rx", line_state_after_cr).text, U"\nx");
}

TEST(normalize_line_endings, the_string_form) {
    std::u32string text = U"one\r\ntwo\rthree\n\rfour";
    normalize_line_endings(&text);
    EXPECT_EQ(text, U"one\ntwo\nthree\nfour");
}

std::u32string random_breaks(std::mt19937& rng, size_t n) {
    // Half the alphabet is break characters, which makes pairs and runs of them frequent even in
    // short texts.
    static char32_t const alphabet[] = {U'a', U'\r', U'\n', U'\u00E9'};
    std::u32string text;
    for (size_t i = 0; i < n; ++i) text += alphabet[rng() % std::size(alphabet)];
    return text;
}

// Python's leftmost matching of CR LF, LF CR or CR is the same rule; whole
// strings and pieces must both agree with it.
TEST(normalize_line_endings, whole_and_pieces_agree_with_python) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(41);
    std::vector<std::u32string> texts;
    std::string input;
    for (int i = 0; i < 200; ++i) {
        texts.push_back(random_breaks(rng, rng() % 40));
        // Each character travels as a plain letter, so a real line feed in the input can only mean
        // the end of a text.
        for (char32_t c : texts.back()) input += c == U'\r' ? 'r' : c == U'\n' ? 'n' : c == U'a' ? 'a' : 'e';
        input += '\n';
    }
    // The [:-1] drops the empty string after the final line feed, while empty texts keep their
    // line. A lone LF matches no alternative and stays as it is. No CR survives the substitution,
    // so only LF has to be turned back into a letter.
    std::string const out = test_support::run_python(
        "import re, sys\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    text = line.replace('r', '\\r').replace('n', '\\n')\n"
        "    text = re.sub('\\r\\n|\\n\\r|\\r', '\\n', text)\n"
        "    print(text.replace('\\n', 'n'))\n",
        input);
    size_t pos = 0;
    for (std::u32string const& text : texts) {
        size_t const newline = out.find('\n', pos);
        // Must stop the test here: with npos, the next pos would wrap to 0 and read the output
        // from the top again.
        ASSERT_NE(newline, std::string::npos);
        std::u32string expected;
        for (char c : out.substr(pos, newline - pos)) expected += c == 'n' ? U'\n' : c == 'a' ? U'a' : U'\u00E9';
        pos = newline + 1;

        std::u32string whole = text;
        normalize_line_endings(&whole);
        ASSERT_EQ(whole, expected) << decoding_helpers::describe(text);
        // Starts afresh for each text, or a break ending the previous one could swallow the first
        // character of this one.
        int32_t state = line_state_none;
        ASSERT_EQ(normalize_pieces(text, decoding_helpers::random_cuts(rng, text.size(), 6), &state), expected)
            << decoding_helpers::describe(text);
    }
}

}  // namespace
