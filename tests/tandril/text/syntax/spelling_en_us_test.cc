// Spell checking with Debian's American English dictionary against
// Hunspell's own program: the words marked on team-written prose with
// generated misspellings equal `hunspell -l`, suggestions equal those of
// `hunspell -a`, and two dictionaries together accept what either accepts,
// as `hunspell -d a,b` does.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/find_spell_words.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/spelling_rig.h"

namespace {

using test_support::scheme_test_loader;

// Puts the same words to the application's checkers and to the hunspell program and expects equal
// answers. words_of cuts the text once and one_a_line or hunspell_suggestions hands the pieces to
// the program, so a difference points at the checking and not at how text is split. The program's
// output is parsed back into sets or lists and compared with check_word, suggest and the bit masks
// of check_spell_words. The tests skip themselves when the program or the dictionary is not
// installed.
std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }
std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// Each found word is a view into the text, and the search resumes at its end until an empty view
// comes back. Repeated words stay in the list, in text order, which the mask tests need for their
// bit positions.
std::vector<std::string> words_of(std::u32string const& text) {
    std::vector<std::string> words;
    u32substring rest(text);
    for (u32substring word = next_spell_word(rest); !word.empty(); word = next_spell_word(rest)) {
        words.push_back(utf8(word.str()));
        rest = u32substring(word.end, rest.end);
    }
    return words;
}

// The fixed seed gives the same misspellings on each run, so a failure can be repeated and both
// tests that call this see the same text.
std::string misspelt_prose() {
    return test_support::misspell(test_support::file_bytes(test_support::fixture_dir() + "/prose.txt"), 2812);
}

std::string one_a_line(std::vector<std::string> const& words) {
    std::string lines;
    for (std::string const& word : words) lines += word + "\n";
    return lines;
}

// `hunspell -l`: the words the dictionaries do not accept.
std::set<std::string> hunspell_rejects(std::string const& dictionaries, std::vector<std::string> const& words) {
    test_support::command_output const run =
        test_support::run_command({"hunspell", "-i", "UTF-8", "-d", dictionaries, "-l"}, one_a_line(words));
    EXPECT_EQ(run.exit_status, 0);
    // A set, because the prose can repeat a misspelt word and the tests ask just whether a word
    // was rejected.
    std::set<std::string> rejected;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) rejected.insert(line);
    return rejected;
}

struct en_us_fixture {
    en_us_fixture() {
        test_support::put_en_us(loader);
        test_support::serve_res_urls(&loader);
        english = manager.get_checker(test_support::en_us_path);
    }
    ~en_us_fixture() { test_support::serve_res_urls(nullptr); }

    // Declared before the manager, which takes its address, and so destroyed after it.
    scheme_test_loader loader;
    DictionaryManager manager{&loader};
    SP<SpellChecker> english;
};

bool have_oracle() { return test_support::have_program("hunspell") && test_support::have_en_us(); }

TEST(en_us_spelling, marks_the_words_hunspell_lists) {
    if (!have_oracle()) GTEST_SKIP() << "hunspell or hunspell-en-us is not installed";
    en_us_fixture f;
    ASSERT_TRUE(f.english);
    std::u32string const text = u32(misspelt_prose());
    std::vector<std::string> const words = words_of(text);
    std::set<std::string> const expected = hunspell_rejects(test_support::debian_en_us, words);
    std::set<std::string> marked;
    for (std::string const& word : words)
        if (!f.english->check_word(u32(word))) marked.insert(word);
    EXPECT_EQ(marked, expected);
    // Both kinds of word are there.
    EXPECT_GT(marked.size(), 20u);
    // Two empty sets would also be equal, so these bounds make sure that wrong and right words
    // both occur. The set counts a word once and the list counts repeats.
    EXPECT_LT(marked.size(), words.size() / 2);

    // Line by line, the run masks mark the same words.
    SP<SpellChecker> const checkers[] = {f.english};
    std::istringstream lines(utf8(text));
    for (std::string line; std::getline(lines, line);) {
        std::u32string const line32 = u32(line);
        std::vector<std::string> const line_words = words_of(line32);
        // Bit i stands for word i of the line: if words 0 and 3 are rejected, the mask is 1 | 8 =
        // 9. Words from max_spell_words on have no bit and are left out.
        uint16_t expected_mask = 0;
        for (unsigned i = 0; i < line_words.size() && i < max_spell_words; ++i)
            if (expected.count(line_words[i])) expected_mask = static_cast<uint16_t>(expected_mask | 1u << i);
        EXPECT_EQ(check_spell_words(checkers, line32), expected_mask) << line;
    }
}

// `hunspell -a` answers "& word count offset: first, second, ..." for a
// misspelt word with suggestions and "# word offset" for one without.
std::vector<std::vector<std::string>> hunspell_suggestions(std::vector<std::string> const& words) {
    std::string input;
    // In this mode some leading characters are commands. The caret tells hunspell to take the rest
    // of the line as text.
    for (std::string const& word : words) input += "^" + word + "\n";
    test_support::command_output const run =
        test_support::run_command({"hunspell", "-i", "UTF-8", "-d", test_support::debian_en_us, "-a"}, input);
    EXPECT_EQ(run.exit_status, 0);
    std::vector<std::vector<std::string>> out;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // Skips the banner, which starts with '@', and the blank line that ends the answer to each
        // input line.
        if (line.empty() || line[0] == '@') continue;
        // The entry is made before the kind of answer is known, so a word without suggestions
        // keeps an empty list and the result stays in step with the input words.
        std::vector<std::string>& list = out.emplace_back();
        if (line[0] != '&') continue;
        // From "& helo 2 0: hello, help" this leaves "hello, help". The loop takes "hello" and
        // cuts it off with its comma and space, and the last name, which no comma follows, is
        // added after the loop.
        std::string rest = line.substr(line.find(": ") + 2);
        for (std::size_t comma; (comma = rest.find(", ")) != std::string::npos; rest.erase(0, comma + 2))
            list.push_back(rest.substr(0, comma));
        list.push_back(rest);
    }
    return out;
}

TEST(en_us_spelling, suggestions_follow_hunspell) {
    if (!have_oracle()) GTEST_SKIP() << "hunspell or hunspell-en-us is not installed";
    en_us_fixture f;
    ASSERT_TRUE(f.english);
    std::vector<std::string> misspelt;
    for (std::string const& word : words_of(u32(misspelt_prose())))
        if (!f.english->check_word(u32(word)) &&
            std::find(misspelt.begin(), misspelt.end(), word) == misspelt.end())
            misspelt.push_back(word);
    // A string of nonsense beside the prose's near misses, to try a word with little or nothing to
    // suggest.
    misspelt.push_back("qzxqzxqzx");
    std::vector<std::vector<std::string>> const expected = hunspell_suggestions(misspelt);
    // The lists are matched by index below, so the program must have given one answer per word.
    ASSERT_EQ(expected.size(), misspelt.size());
    for (std::size_t i = 0; i < misspelt.size(); ++i) {
        std::vector<std::u32string> suggestions;
        f.english->suggest(u32(misspelt[i]), &suggestions);
        std::vector<std::string> got;
        for (std::u32string const& s : suggestions) got.push_back(utf8(s));
        // Vectors are compared, so the order of the suggestions has to agree and not just their
        // content.
        EXPECT_EQ(got, expected[i]) << misspelt[i];
    }
}

TEST(en_us_spelling, two_dictionaries_accept_the_union) {
    if (!have_oracle()) GTEST_SKIP() << "hunspell or hunspell-en-us is not installed";
    en_us_fixture f;
    for (char const* ext : {"aff", "dic"})
        f.loader.files[std::string("Packages/Tiny/tiny.") + ext] =
            test_support::file_bytes(test_support::fixture_dir() + "/Packages/Tiny/tiny." + ext);
    SP<SpellChecker> tiny = f.manager.get_checker("Packages/Tiny/tiny.dic");
    ASSERT_TRUE(f.english);
    ASSERT_TRUE(tiny);

    std::string const text =
        "The corvanes of the tandril parse each lexeme with glyphwork while the harbur sleeps and "
        "nobody minds the lexemes or glyphworks at all, corvan tandrils";
    std::vector<std::string> const words = words_of(u32(text));
    std::set<std::string> const expected =
        hunspell_rejects(std::string(test_support::debian_en_us) + "," + test_support::fixture_dir() + "/Packages/Tiny/tiny", words);
    // If the program rejected nothing, the expected masks would all be zero and the test would say
    // little about the union.
    ASSERT_FALSE(expected.empty());
    SP<SpellChecker> const both[] = {f.english, tiny};
    // The result must not depend on which checker is asked first.
    SP<SpellChecker> const swapped[] = {tiny, f.english};
    // Texts of at most 16 words: one run's mask.
    for (std::size_t first = 0; first < words.size(); first += max_spell_words) {
        std::string piece;
        uint16_t expected_mask = 0;
        for (std::size_t i = first; i < words.size() && i < first + max_spell_words; ++i) {
            piece += words[i] + " ";
            // Bits count from the start of the piece: "corvan" is word 23 of the text and falls in
            // the piece starting at 16, so its bit is 23 - 16 = 7.
            if (expected.count(words[i])) expected_mask = static_cast<uint16_t>(expected_mask | 1u << (i - first));
        }
        EXPECT_EQ(check_spell_words(both, u32(piece)), expected_mask) << piece;
        EXPECT_EQ(check_spell_words(swapped, u32(piece)), expected_mask) << piece;
    }
}

}  // namespace
