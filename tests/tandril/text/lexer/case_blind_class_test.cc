#include "tandril/text/lexer/case_blind_class.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/factor_alternatives.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tests/support/onig_utf8_twin.h"
#include "tests/support/property_iterations.h"

namespace {

// The library must be set up before its case data is read.
void initialise_library() { ASSERT_TRUE(compile_onig_regex("a", 0).ok()); }

std::string rewritten(std::string const& pattern) {
    return convert_utf32_to_utf8(
        factor_alternatives(convert_utf8_to_utf32(pattern), class_matches_alike_without_case));
}

TEST(case_blind_class, only_classes_closed_under_the_library_folding_go_without_it) {
    initialise_library();
    struct case_row {
        char const* bracket_class;
        bool behind;
        bool ahead;
    };
    case_row const cases[] = {
        {"[-\\w]", true, true},
        {"[-:\\w]", true, true},
        {"[0-9;{}]", true, true},
        // Missing what folds together with a member: K and the Kelvin sign.
        {"[a-z]", false, false},
        {"[A-Za-z]", false, false},
        {"[A-Za-z\\x{212A}\\x{17F}]", true, true},
        // U+00DF folds to "ss": the class must hold s, and all that folds with
        // it, to answer alike.
        {"[\\x{DF}\\x{1E9E}]", false, false},
        {"[sS\\x{17F}\\x{DF}\\x{1E9E}]", true, true},
        // U+0149 folds to U+02BC "n": the first for a look-ahead, the last for
        // a look-behind.
        {"[\\x{149}\\x{2BC}]", false, true},
        {"[\\x{149}nN]", true, false},
        {"[", false, false},
    };
    for (case_row const& row : cases) {
        std::u32string const text = convert_utf8_to_utf32(row.bracket_class);
        EXPECT_EQ(class_matches_alike_without_case(text, true), row.behind) << row.bracket_class;
        EXPECT_EQ(class_matches_alike_without_case(text, false), row.ahead) << row.bracket_class;
    }
}

TEST(case_blind_class, lone_classes_of_look_arounds_are_read_without_folding) {
    initialise_library();
    std::pair<char const*, char const*> const cases[] = {
        {"(?i)(?<![-\\w])x(?![-\\w])", "(?i)(?<!(?-i:[-\\w]))x(?!(?-i:[-\\w]))"},
        {"(?i)(?<=^|[-\\w]|\\s)x", "(?i)(?<=^|(?-i:[-\\w])|\\s)x"},
        {"(?i:(?=[0-9]))", "(?i:(?=(?-i:[0-9])))"},
        // Without folding, negated, not alone, or not closed: as written.
        {"(?<![-\\w])x", "(?<![-\\w])x"},
        {"(?i)(?<![^-\\w])x", "(?i)(?<![^-\\w])x"},
        {"(?i)(?=[-\\w]z)", "(?i)(?=[-\\w]z)"},
        {"(?i)(?<=([-\\w]))", "(?i)(?<=([-\\w]))"},
        {"(?i)(?<=(\\x{1E9E})|[\\w])", "(?i)(?<=(\\x{1E9E})|[\\w])"},
        {"(?i)(?<=[a-z])", "(?i)(?<=[a-z])"},
        {"(?i)[-\\w]", "(?i)[-\\w]"},
    };
    for (auto const& [pattern, expected] : cases) EXPECT_EQ(rewritten(pattern), expected) << pattern;
}

// Look-arounds of random classes, some captured, where case folds, over
// texts of the characters that fold to several: Oniguruma with the pattern
// as written is the oracle for the rewritten form. (Both in UTF-8: the
// library's two modes differ on their own where a folding back reference
// meets characters of different UTF-8 lengths.)
class look_around_maker {
public:
    explicit look_around_maker(unsigned seed) : random(seed) {}

    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random); }

    std::string pattern() {
        static char const* const opens[] = {"(?<=", "(?<!", "(?=", "(?!"};
        std::string out = pick(4) ? "(?i)" : "";
        unsigned const parts = 1 + pick(3);
        for (unsigned p = 0; p < parts; ++p) {
            if (pick(3) == 0) {
                out += literal();
                continue;
            }
            out += opens[pick(4)];
            unsigned const alternatives = 1 + pick(3);
            for (unsigned a = 0; a < alternatives; ++a) {
                if (a) out += "|";
                std::string const member = pick(5) ? bracket_class() : literal() + bracket_class();
                out += pick(4) ? member : "(" + member + ")";
            }
            out += ")";
        }
        return pick(8) ? out : out + "\\1";
    }

    std::string text() {
        static char const* const characters[] = {"s", "S", "ſ", "ß", "ẞ", "t", "ﬆ", "f", "ﬁ", "i", "İ", "n", "ŉ",
                                                 "ʼ", "k", "K", "K", "-", "x", "é", "É", "1", " "};
        std::string out;
        unsigned const length = pick(8);
        for (unsigned i = 0; i < length; ++i) out += characters[pick(sizeof characters / sizeof *characters)];
        return out;
    }

private:
    std::mt19937 random;

    std::string literal() {
        static char const* const literals[] = {"s", "x", "k", "-", "t", "n"};
        return literals[pick(sizeof literals / sizeof *literals)];
    }

    std::string bracket_class() {
        static char const* const members[] = {"\\w", "-", "s", "S", "ſ", "ß", "ẞ", "a-z", "A-Z", "k", "K", "K",
                                              "0-9", "\\d", "\\s", "ŉ", "ʼ", "n", "N", "t", "ﬆ", ":", "é"};
        std::string out = "[";
        unsigned const count = 1 + pick(4);
        for (unsigned i = 0; i < count; ++i) out += members[pick(sizeof members / sizeof *members)];
        return out + "]";
    }
};

TEST(case_blind_class, random_look_arounds_match_as_written) {
    initialise_library();
    look_around_maker maker(89);
    int const cases = token_testing::property_iterations(1500);
    int rewritten_count = 0;
    for (int i = 0; i < cases; ++i) {
        std::string const pattern = maker.pattern();
        std::string const rewrite = rewritten(pattern);
        if (rewrite == pattern) continue;
        ++rewritten_count;
        onig_twin::twin_result const compiled = onig_twin::search_utf8_twin(pattern, 256, nullptr);
        ASSERT_EQ(compiled.compiled, onig_twin::search_utf8_twin(rewrite, 256, nullptr).compiled) << pattern;
        if (!compiled.compiled) continue;
        for (int t = 0; t < 8; ++t) {
            std::string const text = maker.text();
            long const length = static_cast<long>(convert_utf8_to_utf32(text).size());
            for (long start = 0; start <= length; ++start)
                ASSERT_EQ(onig_twin::describe(onig_twin::search_utf8_twin(rewrite, 256, &text, start)),
                          onig_twin::describe(onig_twin::search_utf8_twin(pattern, 256, &text, start)))
                    << pattern << " as " << rewrite << " on \"" << text << "\" from " << start;
        }
    }
    EXPECT_GT(rewritten_count, cases / 10);
}

}  // namespace
