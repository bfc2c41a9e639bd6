/*
 * Checks how plain text is cut into tokens, from single cuts up to finished token lists. The
 * cutting tests go through chunks_of, which calls split_token on the remaining text until it is
 * used up, and compare the pieces with a table, with general limits on random text, or with the
 * same rule run in Python. is_plain_token must agree with split_token and hold for text that is
 * one piece. The fixture tests then pass a LexerState to the tokenising functions and look at what
 * reaches the tokens.
 */
#include "tandril/text/lexer/plain_tokenise.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tests/support/oracle.h"

namespace {

// A zero-length cut ends the loop instead of repeating forever at the same place; the pieces then
// fall short of the text and the joined comparison fails. For a/b the cuts are 1, 1 and 1.
std::vector<std::u32string> chunks_of(std::u32string const& text) {
    std::vector<std::u32string> chunks;
    for (unsigned long at = 0; at < text.size();) {
        unsigned long n = split_token(u32substring(text).substr(at));
        if (n == 0) break;
        chunks.push_back(text.substr(at, n));
        at += n;
    }
    return chunks;
}

std::string printable(std::u32string const& s) {
    std::ostringstream out;
    out << u32substring(s);
    return out.str();
}

struct cut_case {
    std::u32string text;
    std::vector<std::u32string> chunks;
};

// The table shows how a bracket depends on its neighbours. In vector<int> the < stands between r
// and i and is cut off, while the closing > has no character after it and stays with int. In
// f(x)[i] the ) and the [ touch each other, so x)[i] is a single piece.
TEST(plain_tokenise, cuts_by_the_rule) {
    std::u32string const a255(255, U'a');
    std::u32string const s255(255, U' ');
    cut_case const cases[] = {
        {U"", {}},
        {U"word", {U"word"}},
        // Following spaces join a word; the next word starts a new token.
        {U"int   x", {U"int   ", U"x"}},
        {U"a b c", {U"a ", U"b ", U"c"}},
        {U"   x", {U"   ", U"x"}},
        {U"\t\tx\ty", {U"\t\t", U"x", U"\t", U"y"}},
        {U" \t ", {U" ", U"\t", U" "}},
        {U"a\n\nb\n", {U"a", U"\n", U"\n", U"b", U"\n"}},
        {U"x \n", {U"x ", U"\n"}},
        // Brackets between two word characters cut on both sides.
        {U"a/b", {U"a", U"/", U"b"}},
        {U"vector<int>", {U"vector", U"<", U"int>"}},
        {U"f(x) a[i]", {U"f", U"(", U"x) ", U"a", U"[", U"i]"}},
        {U"f(x)[i]", {U"f", U"(", U"x)[i]"}},
        {U"a)(b", {U"a)(b"}},
        // Not between word characters: no cut.
        {U"a/", {U"a/"}},
        {U"a/.", {U"a/."}},
        {U"./b", {U"./b"}},
        {U"a_/b", {U"a_/b"}},
        {U"a /b", {U"a ", U"/", U"b"}},
        {U"(x", {U"(", U"x"}},
        {U"((x", {U"((x"}},
        {U"((", {U"(("}},
        // Characters at or above U+0080 are word characters.
        {U"\u00e9/\u4e2d", {U"\u00e9", U"/", U"\u4e2d"}},
        {U"\U0001F600<1", {U"\U0001F600", U"<", U"1"}},
        {U"a.b-c", {U"a.b-c"}},
        // The 255-character limit cuts every kind of run.
        {a255, {a255}},
        {a255 + U"a", {a255, U"a"}},
        {std::u32string(300, U'a'), {a255, std::u32string(45, U'a')}},
        {s255 + U"  ", {s255, U"  "}},
        {std::u32string(256, U'\t'), {std::u32string(255, U'\t'), U"\t"}},
        {U"x" + s255, {U"x" + std::u32string(254, U' '), U" "}},
        // A bracket right at the limit: what follows it is not looked at.
        {std::u32string(254, U'a') + U"/b", {std::u32string(254, U'a') + U"/", U"b"}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(chunks_of(c.text), c.chunks) << "text: \"" << printable(c.text) << "\"";
        // Comparing with 1 covers both ways to fail: the empty text has no chunks and longer texts
        // have two or more.
        EXPECT_EQ(is_plain_token(c.text), c.chunks.size() == 1) << "text: \"" << printable(c.text) << "\"";
    }
}

TEST(plain_tokenise, one_token_test) {
    EXPECT_FALSE(is_plain_token(U""));
    EXPECT_TRUE(is_plain_token(U"\n"));
    EXPECT_FALSE(is_plain_token(U"\n\n"));
    EXPECT_TRUE(is_plain_token(U"word  "));
    EXPECT_FALSE(is_plain_token(U"word  x"));
    EXPECT_FALSE(is_plain_token(U"a/b"));
    EXPECT_TRUE(is_plain_token(std::u32string(255, U'z')));
    EXPECT_FALSE(is_plain_token(std::u32string(256, U'z')));
}

// Builds 0 to 40 pieces, so the empty text can occur too. In the alphabet 0x7f and 0x80 lie on the
// two sides of the boundary where characters start to count as word characters.
std::u32string random_text(std::mt19937& rng) {
    static char32_t const alphabet[] = {U'a', U'Z', U'7', U' ', U'\t', U'\n', U'(', U')', U'/', U'<', U'>',
                                        U'[', U']', U'.', U'_', U'-', 0xe9, 0x4e2d, 0x1f600, 0x7f, 0x80};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet / sizeof alphabet[0] - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::u32string text;
    int pieces = length(rng);
    for (int p = 0; p < pieces; ++p) {
        char32_t c = alphabet[pick(rng)];
        // Mostly single characters, sometimes long runs that reach the limit.
        int repeat = rng() % 8 == 0 ? 1 + rng() % 600 : 1;
        // About one piece in eight is a run of 1 to 600 characters; 600 letters on their own would
        // be cut as 255, 255 and 90.
        text.append(repeat, c);
    }
    return text;
}

TEST(plain_tokenise, chunks_cover_the_text_within_the_limits) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::u32string text = random_text(rng);
        std::u32string joined;
        for (auto const& chunk : chunks_of(text)) {
            ASSERT_FALSE(chunk.empty());
            ASSERT_LE(chunk.size(), max_token_length);
            // A piece must stay whole when cut again, although it now stands without the text that
            // followed it. In a/b the first piece ends because of the / after it, and a alone is
            // still one token.
            ASSERT_TRUE(is_plain_token(chunk)) << printable(chunk);
            // A line break is always alone, and a tab is only ever among tabs.
            if (chunk.find(U'\n') != std::u32string::npos) {
                ASSERT_EQ(chunk, U"\n");
            }
            if (chunk.find(U'\t') != std::u32string::npos) {
                ASSERT_EQ(chunk.find_first_not_of(U'\t'), std::u32string::npos);
            }
            joined += chunk;
        }
        ASSERT_EQ(joined, text);
    }
}

// The cut rule written again as a Python program, to compare against on
// random texts.
char const* const python_cutter = R"(
import sys
def word(c):
    return (c.isascii() and c.isalnum()) or ord(c) >= 128
BRACKETS = set('()/<>[]')
def cut(text):
    out = []
    while text:
        w = text[:255]
        if w[0] == '\n':
            n = 1
        elif w[0] in ' \t':
            n = len(w) - len(w.lstrip(w[0]))
        elif w[0] in BRACKETS and len(w) > 1 and word(w[1]):
            n = 1
        else:
            n = len(w)
            for i in range(1, len(w)):
                c = w[i]
                if c in '\t\n':
                    n = i
                    break
                if c == ' ':
                    n = i + len(w[i:]) - len(w[i:].lstrip(' '))
                    break
                if c in BRACKETS and i + 1 < len(w) and word(w[i - 1]) and word(w[i + 1]):
                    n = i
                    break
        out.append(n)
        text = text[n:]
    return out
for line in sys.stdin:
    text = ''.join(chr(int(h, 16)) for h in line.split())
    print(' '.join(str(n) for n in cut(text)))
)";

TEST(plain_tokenise, agrees_with_an_independent_cutter) {
    std::mt19937 rng(99);
    std::vector<std::u32string> texts;
    std::ostringstream input;
    for (int i = 0; i < 400; ++i) {
        texts.push_back(random_text(rng));
        // Characters travel as hexadecimal codes, so a line break in the text is sent as the
        // letter a and cannot end the input line early. An empty text becomes a blank line and is
        // answered with one.
        for (char32_t c : texts.back()) input << std::hex << static_cast<unsigned>(c) << ' ';
        input << '\n';
    }
    std::istringstream output(test_support::run_python(python_cutter, input.str()));
    for (auto const& text : texts) {
        std::string line;
        ASSERT_TRUE(std::getline(output, line));
        std::ostringstream ours;
        for (auto const& chunk : chunks_of(text)) ours << (ours.tellp() > 0 ? " " : "") << chunk.size();
        EXPECT_EQ(ours.str(), line) << printable(text);
    }
}

struct tokenise_fixture : ::testing::Test {
    ScopeNameTable names;
    LexerState state;
    std::vector<LexedToken> tokens;

    static void SetUpTestSuite() { init_core(); }

    // The two scopes differ so that a token taking the wrong one is noticed, and retried is 1 so
    // that its trace in provisional can be told from the 0 expected without a context.
    tokenise_fixture() {
        state.scope = names.intern("source.toy ");
        state.content_scope = names.intern("source.toy meta.block ");
        state.retried = 1;
    }
};

// The three forms must agree on pieces, scope and provisional mark. plain_tokenise_rest_of_lines
// also sets a barrier on the first token of a line: index 0, and index 3 after the line break at
// index 2.
TEST_F(tokenise_fixture, forms_differ_only_in_context_and_barriers) {
    std::u32string const text = U"ab cd\n\tx\n";
    std::vector<std::u32string> const expected = {U"ab ", U"cd", U"\n", U"\t", U"x", U"\n"};
    struct form {
        void (*tokenise)(u32substring, lexer_context, std::vector<LexedToken>*);
        bool context_on_first;
        std::vector<uint8_t> barriers;
    } const forms[] = {
        {plain_tokenise, true, {0, 0, 0, 0, 0, 0}},
        {plain_tokenise_without_context, false, {0, 0, 0, 0, 0, 0}},
        {plain_tokenise_rest_of_lines, true, {1, 0, 0, 1, 0, 0}},
    };
    for (auto const& f : forms) {
        tokens.clear();
        tokens.push_back(LexedToken{});  // earlier tokens are left alone
        f.tokenise(text, &state, &tokens);
        ASSERT_EQ(tokens.size(), expected.size() + 1);
        EXPECT_EQ(tokens[0].characters.begin, nullptr);
        for (unsigned long i = 0; i < expected.size(); ++i) {
            LexedToken const& t = tokens[i + 1];
            EXPECT_EQ(t.characters.str(), expected[i]);
            // Tokens view the given text rather than a copy, so positions are compared as
            // pointers. The search starts where the previous token ended: the last line break is
            // sought from offset 8, or the one at offset 5 would be found.
            EXPECT_EQ(t.characters.begin, text.data() + text.find(expected[i], i ? tokens[i].characters.end - text.data() : 0));
            EXPECT_EQ(t.scope, state.content_scope);
            EXPECT_EQ(t.provisional, 1);
            EXPECT_EQ(t.context, i == 0 && f.context_on_first ? &state : nullptr);
            EXPECT_EQ(t.resume_barrier, f.barriers[i]) << "token " << i;
        }
    }
}

// A null context is allowed: the text is cut as usual, with nothing to take a scope or a
// provisional mark from.
TEST_F(tokenise_fixture, no_context_gives_no_scope) {
    std::u32string const text = U"a b";
    plain_tokenise(text, nullptr, &tokens);
    ASSERT_EQ(tokens.size(), 2u);
    for (auto const& t : tokens) {
        EXPECT_EQ(t.scope, nullptr);
        EXPECT_EQ(t.context, nullptr);
        EXPECT_EQ(t.provisional, 0);
    }
}

}  // namespace
