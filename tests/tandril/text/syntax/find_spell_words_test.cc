// The words spell checking looks at, and the masks of rejected words.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/syntax/find_spell_words.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tests/support/oracle.h"
#include "tests/support/property_iterations.h"

namespace {

// Feeds UTF-32 text to next_spell_word, find_spell_words and check_spell_words and compares the
// results with hand-written lists, a Python splitter and known positions. The splitter gives one
// word per call, and the loops here pass it the rest of the text until it answers an empty word.
// Masks tie the other two together: bit i stands for the i-th word the splitter yields, so
// check_spell_words sets the bits that find_spell_words turns into positions.
std::u32string u32(char const* text) { return convert_utf8_to_utf32(substring(text)); }
std::string utf8(u32substring text) { return convert_utf32_to_utf8(text); }

std::vector<std::string> words_of(std::u32string const& text) {
    std::vector<std::string> out;
    u32substring rest(text);
    for (;;) {
        u32substring word = next_spell_word(rest);
        if (word.empty()) {
            // The empty word that ends the walk must lie at the end of the text, which shows that
            // nothing was left unscanned.
            EXPECT_EQ(word.begin, rest.end);
            return out;
        }
        out.push_back(utf8(word));
        // Resuming right at the word's end makes the next call begin on the character that ended
        // it. After x in "x'1 1'x" the rest is "'1 1'x", and its leading apostrophe has no letter
        // before it.
        rest = u32substring(word.end, rest.end);
    }
}

// Accepts the words of its list.
class word_list_checker : public SpellChecker {
public:
    explicit word_list_checker(std::set<std::u32string> words) : words(std::move(words)) {}
    bool check_word(u32substring word) const override { return words.count(word.str()) > 0; }
    void suggest(u32substring, std::vector<std::u32string>*) const override {}
    std::set<std::u32string> words;
};

// An underscore, a character above U+FFFF or an ASCII capital after the first character drops the
// whole word, so hello_world, camelCase and HTML leave only Hello. Digits and the numeral U+2167
// belong to words but are no letters, so 123 yields nothing while 4x does. The accent U+0301 is
// neither and splits a from b.
TEST(find_spell_words_test, words_are_letters_with_apostrophes_inside_and_identifiers_are_skipped) {
    struct case_t {
        char const* text;
        std::vector<std::string> words;
    };
    case_t const cases[] = {
        {"don't don\u2019t", {"don't", "don\u2019t"}},
        {"hello_world camelCase HTML Hello", {"Hello"}},
        {"123 4x x4 \u2167", {"4x", "x4"}},
        {"'quoted' it's' 'a", {"quoted", "it's", "a"}},
        {"rock'n'roll o'Neil", {"rock'n'roll", "o'Neil"}},
        {"x'1 1'x", {"x", "x"}},
        {"caf\u00e9 na\u00efve \u0441\u043b\u043e\u0432\u043e",
         {"caf\u00e9", "na\u00efve", "\u0441\u043b\u043e\u0432\u043e"}},
        {"math \U0001D400bc abc\U0001D400 ok", {"math", "ok"}},
        {"a\u0301b", {"a", "b"}},
        {"", {}},
        {"  ,,  ", {}},
        {"end'", {"end"}},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words_of(u32(c.text)), c.words);
    }
}

// The splitting rules written again in Python over its own Unicode
// database, as an independent reading of them.
constexpr char const* python_splitter = R"(
import sys, unicodedata
def letter(c): return unicodedata.category(c) in ('Lu', 'Ll', 'Lt', 'Lm', 'Lo')
def word_char(c): return c == '_' or letter(c) or unicodedata.category(c) in ('Nd', 'Nl')
for line in sys.stdin.read().split('\n')[:-1]:
    text = ''.join(chr(int(x, 16)) for x in line.split())
    words, start, usable, has_letter, i = [], 0, True, False, 0
    while i < len(text):
        c = text[i]
        if word_char(c):
            if c == '_' or ord(c) > 0xFFFF or ('A' <= c <= 'Z' and i != start): usable = False
            if letter(c): has_letter = True
        elif c in "'\u2019" and i != start and i + 1 < len(text) and letter(text[i-1]) and letter(text[i+1]):
            i += 1
        else:
            if i != start and usable and has_letter: words.append((start, i))
            start, usable, has_letter = i + 1, True, False
        i += 1
    if start < len(text) and usable and has_letter: words.append((start, len(text)))
    print(' '.join('%d-%d' % w for w in words))
)";

TEST(find_spell_words_test, splitting_agrees_with_an_independent_reading_over_random_text) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    // Characters of Unicode 11 or older, of every class the rules tell apart.
    static char32_t const pool[] = {U'a',      U'b',          U'Z',          U'Q',      U'0',      U'7',      U'_',
                                    U'\'',     U'\u2019',     U' ',          U',',      U'-',      U'.',      U'\n',
                                    U'\u00e9', U'\u00df',     U'\u0416',     U'\u4e2d', U'\u0663', U'\u2167', U'\u0301',
                                    U'\u02b0', U'\U0001D400', U'\U0001F600', U'\u00bd'};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(5113);
    std::vector<std::u32string> texts;
    std::ostringstream input;
    for (int i = 0; i < token_testing::property_iterations(400); ++i) {
        std::u32string text;
        for (int n = rng() % 30; n > 0; --n) text += pool[rng() % std::size(pool)];
        // Code points travel as hex numbers because the pool holds a newline, which would
        // otherwise break the rule of one input line per text. An empty text becomes an empty
        // line, and Python answers it with one too.
        for (char32_t c : text) input << std::hex << uint32_t(c) << ' ';
        input << '\n';
        texts.push_back(text);
    }
    std::istringstream expected(test_support::run_python(python_splitter, input.str()));
    for (std::u32string const& text : texts) {
        std::string line;
        std::getline(expected, line);
        std::ostringstream got;
        u32substring rest(text);
        for (u32substring w = next_spell_word(rest); !w.empty(); w = next_spell_word(rest)) {
            if (got.tellp() > 0) got << ' ';
            // Both sides count code points from the start of the whole text, not of the rest, so
            // the offsets compare directly.
            got << (w.begin - text.data()) << '-' << (w.end - text.data());
            rest = u32substring(w.end, rest.end);
        }
        ASSERT_EQ(got.str(), line) << utf8(text);
    }
}

TEST(find_spell_words_test, positions_of_the_marked_words) {
    std::u32string const text = u32("one two_x three four");
    // two_x is skipped and takes no bit: the words are one, three and four, so 0b101 marks one at
    // 0-3 and four at 16-20.
    spell_word_positions p = find_spell_words(text, 0b101);
    ASSERT_EQ(p.count, 2u);
    EXPECT_EQ(p.start(0), 0u);
    EXPECT_EQ(p.end(0), 3u);
    EXPECT_EQ(p.start(1), 16u);
    EXPECT_EQ(p.end(1), 20u);
    EXPECT_EQ(find_spell_words(text, 0).count, 0u);
    EXPECT_EQ(find_spell_words(u32substring(), 0xFFFF).count, 0u);
}

TEST(check_spell_words_test, a_word_is_right_when_any_checker_accepts_it) {
    SP<SpellChecker> english(new word_list_checker({U"colour", U"the"}));
    SP<SpellChecker> other(new word_list_checker({U"Farbe"}));
    std::vector<SP<SpellChecker>> both = {english, other};
    std::u32string const text = u32("the Farbe colour colr");
    // Bits 0 to 3 are the, Farbe, colour and colr. With both checkers just colr is refused, which
    // gives 0b1000; with English alone Farbe is refused too, giving 0b1010.
    EXPECT_EQ(check_spell_words(both, text), 0b1000);
    EXPECT_EQ(check_spell_words(std::span(both).first(1), text), 0b1010);
    // No checker accepts nothing.
    EXPECT_EQ(check_spell_words({}, text), 0b1111);
}

TEST(check_spell_words_test, only_the_first_sixteen_words_can_be_marked) {
    std::u32string text;
    for (int i = 0; i < 20; ++i) text += U"zz ";
    std::vector<SP<SpellChecker>> none = {SP<SpellChecker>(new word_list_checker({}))};
    uint16_t const mask = check_spell_words(none, text);
    EXPECT_EQ(mask, 0xFFFF);
    spell_word_positions p = find_spell_words(text, mask);
    ASSERT_EQ(p.count, 16u);
    // Each "zz " takes three characters, so the sixteenth word, index 15, starts at 45; the four
    // words after it have no bit in the 16-bit mask.
    EXPECT_EQ(p.start(15), 45u);
}

}  // namespace
