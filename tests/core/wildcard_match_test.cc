/*
 * Checks wildcard matching in two ways: fixed cases that spell out the rules, and 20000 generated
 * queries whose answers must equal those of a Python model. The fixed cases cover whole-text and
 * prefix matching, ASCII case folding and bytes that are not UTF-8. The generated queries are all
 * sent to one Python run as frames, and its output is one digit per query, compared by position.
 */
#include "core/wildcard_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/core/glob_oracle.h"
#include "tests/support/oracle.h"

namespace {

struct match_case {
    char const* pattern;
    char const* text;
    bool prefix_mode;
    bool matches;
};

TEST(wildcard_match, cases) {
    // A '*' crosses '/' while '?' does not, and an empty pattern matches any text. In prefix mode
    // the match may also end just before a '/', so "/p" accepts "/p/q" but not "/pq".
    match_case const cases[] = {
        {"*.txt", "a.txt", false, true},
        {"*.txt", ".txt", false, true},
        {"*.txt", "a.TXT", false, false},
        {"a?c", "abc", false, true},
        {"a?c", "a\xc3\xa9" "c", false, true},
        {"a?c", "a/c", false, false},
        {"a??c", "a\xc3\xa9" "c", false, false},  // é is one character, not two
        {"*", "x/y", false, true},
        {"", "anything", false, true},
        {"", "", false, true},
        {"a", "", false, false},
        {"*", "", false, true},
        {"a*", "a", false, true},
        {"[ab]", "a", false, false},  // '[' is an ordinary byte
        {"[ab]", "[ab]", false, true},
        {"a*b*c", "axxbyyc", false, true},
        {"a*b*c", "axxbyy", false, false},
        {"*/src", "/p/src/x", true, true},
        {"*/src", "/p/src/x", false, false},
        {"*/src", "/p/srcx", true, false},
        {"/p", "/p/q", true, true},
        {"/p", "/pq", true, false},
        {"*?", "\xc3\xa9", false, true},
        {"*??", "\xc3\xa9", false, false},
        {"?*?", "\xc3\xa9", false, false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(wildcard_match(c.pattern, c.text, c.prefix_mode), c.matches)
            << "'" << c.pattern << "' on '" << c.text << "' prefix " << c.prefix_mode;
    }
}

TEST(wildcard_match, ignore_case_folds_only_ascii) {
    EXPECT_TRUE(wildcard_imatch("A*", "abc", false));
    EXPECT_TRUE(wildcard_imatch("*.TXT", "a.txt", false));
    EXPECT_FALSE(wildcard_match("A*", "abc", false));
    // The second bytes, 0x89 and 0xA9, differ by 0x20 just as ASCII cases do, so folding that bit
    // without a range check would match them.
    EXPECT_FALSE(wildcard_imatch("\xc3\x89", "\xc3\xa9", false));  // É and é
    EXPECT_FALSE(wildcard_imatch("@", "`", false));  // neighbours of the letters do not fold
}

// Bytes that are not UTF-8: '?' takes one byte other than '/' and the
// continuation bytes next to it, from either end.
TEST(wildcard_match, question_mark_on_stray_bytes) {
    EXPECT_TRUE(wildcard_match("?", "\x80\x80", false));
    EXPECT_TRUE(wildcard_match("a?", "a\xff", false));
    EXPECT_TRUE(wildcard_match("*?", "\xbf", false));
    EXPECT_FALSE(wildcard_match("?", "/\x80", false));
    // Seen from the end, 0x80 belongs to the '/' before it, so '*' cannot take the slash and leave
    // the stray byte to '?'.
    EXPECT_FALSE(wildcard_match("*?", "/\x80", false));
    EXPECT_TRUE(wildcard_match("??", "\xff\xff", false));
}

// Random patterns and texts over a small alphabet, so that many match, in all
// four modes against the Python model of our rules (see glob_oracle.h).
TEST(wildcard_match, matches_python_model) {
    std::mt19937 rng(1109);
    std::vector<std::string> const pattern_pieces = {"a", "b", ".", "/", "*", "?", "\xc3\xa9", "A"};
    std::vector<std::string> const text_pieces = {"a", "b", ".", "/", "\xc3\xa9", "A"};
    auto piece = [&](std::vector<std::string> const& pieces) {
        return pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
    };
    std::uniform_int_distribution<int> pattern_length(0, 7), run_length(0, 3), percent(0, 99);

    struct query {
        std::string pattern, text;
        bool prefix_mode, ignore_case;
    };
    std::vector<query> queries;
    for (int i = 0; i < 20000; ++i) {
        query q;
        // The length is drawn once, as the loop starts; zero gives an empty pattern.
        for (int n = pattern_length(rng); n > 0; --n) q.pattern += piece(pattern_pieces);
        if (percent(rng) < 50) {
            // A text made to fit the pattern, then sometimes disturbed.
            for (char c : q.pattern) {
                if (static_cast<unsigned char>(c) == 0xA9) continue;  // second byte of é
                // A star becomes zero to three pieces, so the empty run is covered too.
                if (c == '*') {
                    for (int n = run_length(rng); n > 0; --n) q.text += piece(text_pieces);
                } else if (c == '?') {
                    // The piece may be '/', which '?' refuses, so even an undisturbed text can
                    // fail to match.
                    q.text += piece(text_pieces);
                } else if (static_cast<unsigned char>(c) == 0xC3) {
                    // The whole character is added at its lead byte, which is why the loop skips
                    // the second byte.
                    q.text += "\xc3\xa9";
                } else {
                    q.text += c;
                }
            }
            if (percent(rng) < 30) {
                // The upper bound is inclusive: a position equal to the size appends.
                size_t at = std::uniform_int_distribution<size_t>(0, q.text.size())(rng);
                // In "a\xc3\xa9" position 2 moves back to 1. Splitting the character would make
                // the text invalid UTF-8, and decode() in the script would raise an error.
                if (at < q.text.size() && static_cast<unsigned char>(q.text[at]) == 0xA9) --at;  // not inside é
                q.text.insert(at, piece(text_pieces));
            }
        } else {
            for (int n = pattern_length(rng); n > 0; --n) q.text += piece(text_pieces);
        }
        // The two flags run through their four combinations every four queries, 5000 queries for
        // each.
        q.prefix_mode = i % 2;
        q.ignore_case = i / 2 % 2;
        queries.push_back(q);
    }

    std::vector<std::string> frames;
    for (auto const& q : queries) {
        // A frame is a mode digit, the pattern, a NUL and the text: "a*" on "ab" with both flags
        // set is "3a*\0ab". No piece contains a NUL, so the script's split yields exactly two
        // parts.
        frames.push_back(std::string(1, char('0' + q.prefix_mode + 2 * q.ignore_case)) + q.pattern + '\0' + q.text);
    }
    // The loop relies on items, glob and sys, so the two snippets have to come before it.
    std::string script = std::string(byte_frames::read_frames_py) + glob_oracle::glob_py +
                         "out = []\n"
                         "for x in items:\n"
                         "    mode = x[0] - ord('0')\n"
                         "    pattern, text = x[1:].decode().split('\\0')\n"
                         "    out.append('1' if glob(pattern, text, mode & 1, mode & 2) else '0')\n"
                         "sys.stdout.write(''.join(out))\n";
    std::string expected = test_support::run_python(script, byte_frames::frame(frames));
    // Answers are matched to queries by index alone, so a short or long output has to stop the
    // test before the loop reads it.
    ASSERT_EQ(expected.size(), queries.size());
    int matched = 0;
    for (size_t i = 0; i < queries.size(); ++i) {
        auto const& q = queries[i];
        bool ours = q.ignore_case ? wildcard_imatch(q.pattern, q.text, q.prefix_mode)
                                  : wildcard_match(q.pattern, q.text, q.prefix_mode);
        EXPECT_EQ(ours, expected[i] == '1') << "'" << q.pattern << "' on '" << q.text << "' prefix " << q.prefix_mode
                                            << " ignore case " << q.ignore_case;
        // Counts the model's answers, not ours, so the bounds below judge the generated queries
        // independently of the matcher.
        matched += expected[i] == '1';
    }
    // The generator has to produce both outcomes in quantity to mean anything.
    EXPECT_GT(matched, 4000);
    EXPECT_LT(matched, 16000);
}

}  // namespace
