/*
 * Tests the fuzzy matcher's scores and marked positions, first on worked cases and limits, then on
 * random cases compared with a Python model. Calls go through match_bytes or match_wide into
 * match_both, which also holds the score-only form to the same result. A lower score is a better
 * match, and fuzzy_no_match stands for a refusal. For the model, random_cases builds the inputs,
 * model_line writes them out for the script, and our_line prints our result in the form the script
 * answers with, so the two are compared as text, line by line.
 */
#include "core/fuzzy_match.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/fuzzy_weights.h"
#include "tests/support/on_small_stack.h"
#include "tests/support/oracle.h"

namespace {

struct matched {
    int score;
    match_positions positions;
};

// The matcher takes its weights as a character range, one signed byte for each candidate element.
// The vector may be longer than the candidate, as in the table of worked cases, where six weights
// serve shorter texts.
substring weight_range(std::vector<int8_t> const& weights) {
    auto const* w = reinterpret_cast<char const*>(weights.data());
    return substring(w, w + weights.size());
}

// Both forms over a byte (std::string) or UTF-32 candidate; they must agree
// on the score.
template <class Candidate>
matched match_both(std::u32string const& filter, Candidate const& candidate, std::vector<int8_t> const& weights,
                   unsigned flags) {
    // Zeroed first, so that the positions are known to be empty before the call.
    matched result{};
    result.score = fuzzy_match_positions(filter, candidate, weight_range(weights), &result.positions, flags);
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
    // compiles only in a void function.
    EXPECT_EQ(result.score, fuzzy_score(filter, candidate, weight_range(weights), flags));
    return result;
}

matched match_bytes(std::u32string const& filter, std::string const& candidate, std::vector<int8_t> const& weights,
                    unsigned flags) {
    return match_both(filter, candidate, weights, flags);
}

matched match_wide(std::u32string const& filter, std::u32string const& candidate, std::vector<int8_t> const& weights,
                   unsigned flags) {
    return match_both(filter, candidate, weights, flags);
}

// Turns each char into one code point, which is right for ASCII text only: where char is signed, a
// byte above 0x7f would become a huge code point.
std::u32string widen(std::string const& s) { return std::u32string(s.begin(), s.end()); }

// The worked cases of the matcher's description, with weights chosen so
// that no clamp hides a term.
TEST(fuzzy_match, described_cases) {
    std::vector<int8_t> const w{-85, 3, 7, 11, 13, 17};
    int const w0 = w[0], w1 = w[1], w2 = w[2];
    std::vector<int8_t> const zero(6, 0);
    struct described {
        char const* filter;
        char const* candidate;
        std::vector<int8_t> weights;
        unsigned flags;
        int expected;
    };
    // Each expected score is a sum of one term per filter character, less 250 for each of them.
    // "ab" in "ab" without the shortcut gives (250 - 85) + (190 + 3) - 500 = -142, while the exact
    // shortcut gives a flat -500. "ac" in "abc" skips a letter, so its second term starts from
    // 250: 165 + 257 - 500 = -78. Folding case adds 15 under fuzzy_fold_case and 30 under
    // fuzzy_fold_case_strict; with both flags set the 15 applies.
    described const cases[] = {
        {"", "abc", w, 0, 0},
        {"", "", w, 0, 0},
        {"a", "", w, 0, fuzzy_no_match},
        {"a", "", w, fuzzy_same_first_char, fuzzy_no_match},
        {"abcd", "abc", w, 0, fuzzy_no_match},
        {"ba", "ab", w, 0, fuzzy_no_match},
        {"ab", "ab", w, 0, -500},
        {"ab", "ab", w, fuzzy_no_exact_shortcut, (250 + w0) + std::max(0, 190 + w1) - 500},
        {"ac", "abc", w, 0, (250 + w0) + std::max(0, 250 + w2) - 500},
        {"a", "xAx", w, 0, fuzzy_no_match},
        {"a", "xAx", w, fuzzy_fold_case, std::max(0, w1 + 265) - 250},
        {"a", "xAx", w, fuzzy_fold_case_strict, std::max(0, w1 + 280) - 250},
        {"a", "xAx", w, fuzzy_fold_case | fuzzy_fold_case_strict, std::max(0, w1 + 265) - 250},
        {"bc", "abc", w, fuzzy_word_start_first, fuzzy_no_match},
        {"ac", "abc", w, fuzzy_word_start_first, (250 + w0) + std::max(0, 250 + w2) - 500},
        {"b", "abc", w, fuzzy_same_first_char, fuzzy_no_match},
        {".b", "x.b", w, 0, (250 + w1) + std::max(0, 190 + w2) - 500},
        {"a.b", "a.b", w, fuzzy_no_exact_shortcut,
         (250 + w0) + std::max(0, 190 + w1) + std::max(0, 250 + w2) - 750},
        {"abcdef", "abcdef", zero, fuzzy_no_exact_shortcut, 250 + 190 + 175 + 160 + 145 + 145 - 1500},
        // The run counter stops at 3, so from the sixth character on the run
        // no longer reads as starting at the first element.
        {"abcdef", "abcdef", zero, fuzzy_no_exact_shortcut | fuzzy_start_bonus,
         250 + 160 + 140 + 120 + 100 + 145 - 1500},
        {"AB", "ab", zero, fuzzy_fold_case, -500},
        {"AB", "ab", zero, fuzzy_fold_case | fuzzy_no_exact_shortcut, (250 + 15) + (190 + 15) - 500},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " in " + c.candidate + " flags " + std::to_string(c.flags));
        matched const bytes = match_bytes(widen(c.filter), c.candidate, c.weights, c.flags);
        matched const wide = match_wide(widen(c.filter), widen(c.candidate), c.weights, c.flags);
        EXPECT_EQ(bytes.score, c.expected);
        EXPECT_EQ(wide.score, c.expected);
        EXPECT_EQ(bytes.positions, wide.positions);
        // A match marks one position for each filter character, also when the exact shortcut
        // answers; a refusal marks none. This holds here because the candidates are far shorter
        // than 192.
        unsigned const marked = c.expected == fuzzy_no_match ? 0 : std::string(c.filter).size();
        EXPECT_EQ(bytes.positions.count(), marked);
    }
}

TEST(fuzzy_match, bytes_above_ascii_never_match) {
    // The byte 0xe9 is the Latin-1 form of the filter's U+00E9, so a matcher that read bytes as
    // code points would find it. The escape ends before the x, which is no hex digit.
    std::string const candidate = "\xe9x";
    std::vector<int8_t> const w{0, 0};
    EXPECT_EQ(match_bytes(U"\u00e9", candidate, w, 0).score, fuzzy_no_match);
    EXPECT_EQ(match_bytes(U"\u00e9", candidate, w, fuzzy_fold_case).score, fuzzy_no_match);
    // The byte that cannot match does not spoil the rest of the candidate: x still scores 250 + 0
    // - 250 = 0.
    EXPECT_EQ(match_bytes(U"x", candidate, w, 0).score, 0);
}

// Positions from 192 on are never marked, yet the score counts them.
// The longest candidate spans its tables from the first character to the
// last: 128 KiB that a small thread stack could not hold.
TEST(fuzzy_match_threads, the_longest_candidate_is_matched_on_a_small_stack) {
    std::u32string candidate(65535, U'x');
    candidate.front() = U'a';
    candidate.back() = U'b';
    std::vector<int8_t> const weights(candidate.size(), 0);
    // Starts as a refusal, so the check below also fails if the callable never stores a score.
    int score = fuzzy_no_match;
    // The stack of 64 KiB is half the size of the tables, so the match gets through only if they
    // live elsewhere. The candidate and the weights are built outside, on the heap.
    test_support::on_small_stack(64 * 1024, [&] { score = match_wide(U"ab", candidate, weights, 0).score; });
    EXPECT_NE(score, fuzzy_no_match);
}

TEST(fuzzy_match, positions_stop_at_192) {
    std::string candidate(300, 'x');
    candidate[10] = 'a';
    candidate[250] = 'b';
    std::vector<int8_t> const w(candidate.size(), 0);
    matched const m = match_bytes(U"ab", candidate, w, 0);
    // Both characters enter the score, 250 each for two separate starts, though only the one at 10
    // can be marked.
    EXPECT_EQ(m.score, 250 + 250 - 500);
    EXPECT_TRUE(m.positions.test(10));
    EXPECT_EQ(m.positions.count(), 1u);
}

// Ties keep the first alignment found: the cheapest start is tried first.
TEST(fuzzy_match, cheaper_start_wins) {
    std::string const candidate = "xa_ab";
    std::vector<int8_t> w(candidate.size(), 20);
    // Makes the second a, at 3, the cheap start: (250 - 85) + (190 + 20) - 500 = -125. Starting
    // from the a at 1 would leave a gap before b and cost 270 + 270 - 500 = 40.
    w[3] = -85;
    matched const m = match_bytes(U"ab", candidate, w, 0);
    EXPECT_EQ(m.score, (250 - 85) + (190 + 20) - 500);
    EXPECT_TRUE(m.positions.test(3) && m.positions.test(4));
}

// The random cases go to the model as code points and weights.
struct random_case {
    bool wide;
    unsigned flags;
    std::u32string filter;
    std::u32string candidate;
    std::vector<int8_t> weights;
};

// Fields are separated by " |", so an empty filter or candidate still leaves a line that can be
// split. Filter "a", candidate "ab", weights 1 and 2 and no flags give "b 0 97 | 97 98 | 1 2". The
// casts matter: an int8_t would be printed as a character instead of a number.
std::string model_line(random_case const& c) {
    std::ostringstream line;
    line << (c.wide ? 'w' : 'b') << ' ' << c.flags;
    for (char32_t f : c.filter) line << ' ' << static_cast<uint32_t>(f);
    line << " |";
    for (char32_t e : c.candidate) line << ' ' << static_cast<uint32_t>(e);
    line << " |";
    for (int8_t w : c.weights) line << ' ' << static_cast<int>(w);
    return line.str();
}

// Prints the score, a space and the marked positions joined by commas, or "-" if there are none: a
// score of -500 with positions 0 and 1 reads "-500 0,1". This has to stay in step with what the
// Python script prints.
std::string our_line(random_case const& c) {
    matched m{};
    if (c.wide) {
        m = match_wide(c.filter, c.candidate, c.weights, c.flags);
    } else {
        // Narrowing loses nothing, as the byte cases are drawn from an ASCII alphabet.
        std::string const bytes(c.candidate.begin(), c.candidate.end());
        m = match_bytes(c.filter, bytes, c.weights, c.flags);
    }
    std::ostringstream line;
    line << m.score << ' ';
    std::string shown;
    for (unsigned i = 0; i < match_positions::capacity; ++i)
        if (m.positions.test(i)) shown += (shown.empty() ? "" : ",") + std::to_string(i);
    line << (shown.empty() ? "-" : shown);
    return line.str();
}

// Draws with the raw generator and % rather than with the library's distributions, whose results
// differ between standard libraries, so a seed gives the same cases everywhere. Adding or
// reordering a draw changes every case after it.
std::vector<random_case> random_cases(std::mt19937* random) {
    std::u32string const byte_alphabet = U"abcABC._-/xyz";
    std::u32string const wide_alphabet = U"abAB._x\u00e9\u00c9\u03c3\u03a3\u03c2\u0436\u0416\u4e2d\u212a\u00df";
    unsigned const flag_sets[] = {0, 35, fuzzy_fold_case, fuzzy_fold_case_strict, fuzzy_fold_case | fuzzy_word_start_first,
                                  fuzzy_same_first_char | fuzzy_fold_case, fuzzy_start_bonus, fuzzy_no_exact_shortcut,
                                  0x3f};
    std::vector<random_case> cases;
    for (int k = 0; k < 1500; ++k) {
        random_case c;
        // Odd cases are wide. The multiples of 50 that get a long text are even, so long texts are
        // byte cases.
        c.wide = k % 2 == 1;
        c.flags = flag_sets[(*random)() % std::size(flag_sets)];
        std::u32string const& alphabet = c.wide ? wide_alphabet : byte_alphabet;
        // Mostly short names, now and then a long text that reaches the
        // search's limits and position 192.
        unsigned const length = k % 50 == 0 ? 200 + (*random)() % 150 : (*random)() % 24;
        // Long texts draw from two letters only, so that many alignments exist.
        unsigned const letters = length > 100 ? 2 : static_cast<unsigned>(alphabet.size());
        for (unsigned i = 0; i < length; ++i) c.candidate += alphabet[(*random)() % letters];
        unsigned const filter_length = (*random)() % (length > 100 ? 24 : 5);
        for (unsigned i = 0; i < filter_length; ++i) {
            // Three of four filter characters come from the candidate, since characters drawn
            // freely would mostly lead to refusals. An empty candidate has nothing to pick from,
            // and the test for it must come first to keep the % below from dividing by zero.
            bool const from_candidate = !c.candidate.empty() && (*random)() % 4 != 0;
            c.filter += from_candidate ? c.candidate[(*random)() % c.candidate.size()] : alphabet[(*random)() % letters];
        }
        c.weights.resize(length);
        if (length > 100 && k % 100 == 0) {
            // Even weights leave many alignments of equal cost, which the
            // search's limits then cut short.
            for (auto& w : c.weights) w = static_cast<int8_t>((*random)() % 3);
        } else if (k % 3 == 0) {
            // The cast to int comes before the subtraction, so the draws 0 to 255 become -128 to
            // 127, the whole range of a weight, instead of wrapping around as unsigned.
            for (auto& w : c.weights) w = static_cast<int8_t>(static_cast<int>((*random)() % 256) - 128);
        } else if (c.wide) {
            fuzzy_weights(c.candidate.data(), length, c.weights.data());
        } else {
            std::string const bytes(c.candidate.begin(), c.candidate.end());
            fuzzy_weights(reinterpret_cast<unsigned char const*>(bytes.data()), length, c.weights.data());
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

TEST(fuzzy_match, equals_the_model) {
    std::mt19937 random(34101);
    std::vector<random_case> const cases = random_cases(&random);
    std::string input;
    // All cases go to one Python process, one line each, and its answers are read back in the same
    // order.
    for (auto const& c : cases) input += model_line(c) + "\n";
    test_support::command_output const model = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/core/fuzzy_match_model.py"}, input);
    ASSERT_EQ(model.exit_status, 0);
    std::istringstream expected(model.out);
    std::string line;
    int matches = 0;
    for (auto const& c : cases) {
        // Stops at the first missing answer; going on would compare the remaining cases with a
        // stale line.
        ASSERT_TRUE(std::getline(expected, line));
        std::string const ours = our_line(c);
        EXPECT_EQ(ours, line) << model_line(c);
        // Searching backwards from position 0 can find the text only at the very start, so this is
        // a prefix test. Lines that do not begin with the number count as matches.
        matches += ours.rfind("2147483647", 0) != 0;
    }
    // The cases must exercise matching, not only refusals.
    EXPECT_GT(matches, 300);
}

}  // namespace
