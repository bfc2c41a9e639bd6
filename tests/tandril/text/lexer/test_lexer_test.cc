/*
 * Checks the toy lexer against a second, simpler implementation of its grammar. One side lexes a
 * text line by line, handing each line the context the previous one left; the other scans the
 * whole text once and records a kind for every character and line end. A common check compares the
 * two and also verifies the token layout, and fixed, long and random texts all go through it.
 * Capture requests are tested separately with expected contexts written out by hand.
 */
#include "tests/tandril/text/lexer/test_lexer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"

namespace {

// The common measure of both sides: contexts and scopes of the lexer are reduced to these three
// before they are compared.
enum kind { in_main, in_comment, in_string };

// The toy grammar scanned over the whole text at once, character by
// character: the kind of every character and the kind after each line.
struct naive_scan {
    std::vector<kind> of_character;
    std::vector<kind> after_line;

    explicit naive_scan(std::u32string const& t) {
        kind k = in_main;
        of_character.resize(t.size());
        for (std::size_t i = 0; i < t.size();) {
            std::size_t n = 1;
            kind mark = k;
            if (k == in_main && t[i] == U'/' && i + 1 < t.size() && t[i + 1] == U'*') {
                k = mark = in_comment;
                n = 2;
            } else if (k == in_main && t[i] == U'"') {
                k = mark = in_string;
            } else if (k == in_comment && t[i] == U'*' && i + 1 < t.size() && t[i + 1] == U'/') {
                k = in_main;
                n = 2;
            } else if (k == in_string && t[i] == U'\\') {
                // The escaped character is consumed with its backslash, so an escaped quote or
                // line break never reaches the branches that end the string. A backslash at the
                // very end has nothing to take along.
                n = i + 1 < t.size() ? 2 : 1;
            } else if (k == in_string && t[i] == U'"') {
                k = in_main;
            } else if (k == in_string && t[i] == U'\n') {
                // Unlike a closing quote, the line break is itself marked as main.
                k = mark = in_main;
            }
            for (std::size_t j = i; j < i + n; ++j) {
                of_character[j] = mark;
                // Looks at every consumed character, because an escaped line break is the second
                // of its pair. There k is still in_string, so the next line starts inside the
                // string.
                if (t[j] == U'\n') after_line.push_back(k);
            }
            i += n;
        }
        // A last line without a break gets its entry here. Thus "a" and "a\n" both give one entry,
        // and so does the empty text, which check() allows for.
        if (t.empty() || t.back() != U'\n') after_line.push_back(k);
    }
};

struct lexed_text {
    std::vector<LexedToken> tokens;
    std::vector<lexer_context> after_line;
    std::vector<std::size_t> first_token_of_line;
};

// The toy lexer installs itself in the syntax when it is built, so the syntax has to be declared
// before it.
struct toy_lexer_test : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }

    CompiledSyntax syntax{"Packages/Toy/Toy.corvane-syntax"};
    test_lexer::toy_lexer toy{&syntax};
    lexer_scratch scratch;
    BranchState branches;

    // Cuts the text after each line break, so a line includes its break, and passes the line's
    // offset as its position. The tokens point into the text, which must outlive the result.
    lexed_text lex(std::u32string const& text) {
        lexed_text out;
        lexer_context context = syntax.main_context;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find(U'\n', at);
            end = end == std::u32string::npos ? text.size() : end + 1;
            out.first_token_of_line.push_back(out.tokens.size());
            context = lex_line(&scratch, context, text.data() + at, text.data() + end, &out.tokens,
                               static_cast<int64_t>(at), &branches, nullptr);
            out.after_line.push_back(context);
            at = end;
        }
        return out;
    }

    kind kind_of(lexer_context c) const {
        return c == toy.comment_context() ? in_comment : c == toy.string_context() ? in_string : in_main;
    }
    // Word and punctuation scopes both count as main, since the scan does not tell them apart.
    kind kind_of(ScopeName const* s) const {
        return s == toy.comment_scope ? in_comment : s == toy.string_scope ? in_string : in_main;
    }

    void check(std::u32string const& text) {
        SCOPED_TRACE(::testing::Message() << "text: \"" << u32substring(text) << "\"");
        unsigned long lines_before = toy.lines_lexed;
        lexed_text lexed = lex(text);
        naive_scan expected(text);
        ASSERT_EQ(toy.lines_lexed - lines_before, lexed.after_line.size());
        // For an empty text no line is lexed at all, although the scan still reports one kind.
        ASSERT_EQ(lexed.after_line.size(), text.empty() ? 0 : expected.after_line.size());
        for (std::size_t line = 0; line < lexed.after_line.size(); ++line)
            EXPECT_EQ(kind_of(lexed.after_line[line]), expected.after_line[line]) << "after line " << line;

        char32_t const* at = text.data();
        std::size_t line = 0;
        for (std::size_t i = 0; i < lexed.tokens.size(); ++i) {
            LexedToken const& t = lexed.tokens[i];
            // Each token must begin where the last one ended; with the end check after the loop
            // this shows that no character is missing or covered twice.
            ASSERT_EQ(t.characters.begin, at) << "token " << i;
            ASSERT_GE(t.characters.length(), 1u);
            ASSERT_LE(t.characters.length(), max_token_length);
            std::u32string chars = t.characters.str();
            if (chars.find(U'\n') != std::u32string::npos) {
                EXPECT_EQ(chars, U"\n") << "token " << i;
            }
            // Only a line's first token carries the context to resume from and the barrier. That
            // context has to be the one the previous line ended in.
            bool first = line < lexed.first_token_of_line.size() && lexed.first_token_of_line[line] == i;
            if (first) {
                lexer_context start = line == 0 ? syntax.main_context : lexed.after_line[line - 1];
                EXPECT_EQ(t.context, start) << "line " << line;
                EXPECT_EQ(t.resume_barrier, 1) << "line " << line;
                ++line;
            } else {
                EXPECT_EQ(t.context, nullptr) << "token " << i;
                EXPECT_EQ(t.resume_barrier, 0) << "token " << i;
            }
            for (char32_t const* c = t.characters.begin; c != t.characters.end; ++c)
                EXPECT_EQ(kind_of(t.scope), expected.of_character[c - text.data()])
                    << "character " << (c - text.data()) << " in token " << i;
            at = t.characters.end;
        }
        EXPECT_EQ(at, text.data() + text.size());
        EXPECT_EQ(line, lexed.after_line.size());
    }
};

TEST_F(toy_lexer_test, grammar_cases) {
    std::u32string const cases[] = {
        U"",
        U"int x = 1;\n",
        U"a /* one\ntwo */ b\n",
        U"/* open\nstill\n\n",
        U"/*/ not closed */ x",
        U"\"a \\\" b\" c\n",
        U"\"spans \\\nlines\" after\n",
        U"\"unterminated\nnext\n",
        U"\"/* no comment */\" /* \"no string\" */\n",
        U"\"tail\\",
        U"\"\\\n\n",
        U"x\t\ty  (z)\n",
    };
    for (auto const& text : cases) check(text);
}

// Runs of 600 word characters, 300 blanks and 256 string characters; check() holds every token to
// max_token_length.
TEST_F(toy_lexer_test, long_runs_are_cut) {
    check(std::u32string(600, U'w') + U"\n/*" + std::u32string(300, U' ') + U"*/\n\"" + std::u32string(256, U'q'));
}

TEST_F(toy_lexer_test, random_texts_match_a_naive_scan) {
    std::mt19937 rng(7);
    char32_t const alphabet[] = {U'a', U'b', U' ', U'\t', U'\n', U'/', U'*', U'"', U'\\', U'(', 0xe9, U';'};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet / sizeof alphabet[0] - 1);
    for (int round = 0; round < 400; ++round) {
        std::u32string text;
        int pieces = rng() % 80;
        // Most pieces are one character, but about one in ten is a run of 0 to 299, which brings
        // in tokens that need cutting.
        for (int p = 0; p < pieces; ++p) text.append(rng() % 10 == 0 ? rng() % 300 : 1, alphabet[pick(rng)]);
        check(text);
        // Stops at the first text that fails, which the trace in check() names, so that one fault
        // does not fill the log.
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
}

// The line is lexed as if it began at position 100, so 102 is the slash that opens the comment and
// 112 the closing quote. Delimiters belong to the context they open or close, as both of these
// expect, and 109 is the blank between comment and string.
TEST_F(toy_lexer_test, serves_capture_requests) {
    std::u32string const line = U"a /* b */ \"c\"";
    struct {
        int64_t position;
        lexer_context expected;
    } const cases[] = {
        {100, toy.main_context()}, {102, toy.comment_context()}, {106, toy.comment_context()},
        {109, toy.main_context()}, {110, toy.string_context()}, {112, toy.string_context()},
    };
    for (auto const& c : cases) {
        std::vector<LexedToken> tokens;
        capture_request capture;
        capture.position = c.position;
        lex_line(&scratch, syntax.main_context, line.data(), line.data() + line.size(), &tokens, 100, &branches,
                 &capture);
        EXPECT_EQ(capture.context, c.expected) << "position " << c.position;
    }
}

}  // namespace
