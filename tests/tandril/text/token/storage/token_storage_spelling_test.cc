// The spelling state of the token storage, against a plain reading of the
// text: lowercase words in the runs the spelling selector admits, checked
// against word lists.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tandril/text/token/selection/selection_set.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

namespace {

using toy_storage::u32;

// Accepts the words of its list and counts the words it was asked about.
// Suggests the word with the checker's tag in front.
class word_list_checker : public SpellChecker {
public:
    word_list_checker(std::set<std::u32string> words, std::u32string tag)
        : words(std::move(words)), tag(std::move(tag)) {}
    bool check_word(u32substring word) const override {
        ++checks;
        return words.count(word.str()) > 0;
    }
    void suggest(u32substring word, std::vector<std::u32string>* out) const override {
        out->push_back(tag + word.str());
    }

    std::set<std::u32string> words;
    std::u32string tag;
    mutable unsigned long checks = 0;
};

// The texts only hold lowercase words, so a word is a stretch of a-z.
bool is_word_letter(char32_t c) { return c >= U'a' && c <= U'z'; }

struct reference_word {
    SelectionRegion region;
    std::u32string word;
};

// Rejected words of each run whose scope the selector admits, at most 16
// words counted per run, in text order.
std::vector<reference_word> reference_misspellings(TokenStorage const& storage, std::string const& selector,
                                                   std::vector<word_list_checker const*> const& checkers) {
    std::vector<reference_word> out;
    std::vector<TokenRun const*> runs;
    storage.all_runs(&runs);
    int64_t start = 0;
    for (TokenRun const* run : runs) {
        std::u32string const text = run->text().str();
        bool checked = !checkers.empty() && !run->is_phantom() &&
                       score_selector(substring(selector), run->scope ? run->scope->text() : substring()) != 0;
        for (size_t i = 0, words = 0; checked && i < text.size() && words < 16;) {
            if (!is_word_letter(text[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < text.size() && is_word_letter(text[j])) ++j;
            std::u32string const word = text.substr(i, j - i);
            bool accepted = false;
            for (auto const* c : checkers) accepted = accepted || c->words.count(word);
            if (!accepted) out.push_back({{start + int64_t(i), start + int64_t(j)}, word});
            ++words;
            i = j;
        }
        start += run->length;
    }
    return out;
}

// Words the lists know and do not know, with the toy's comments and strings
// (which the default spelling selector admits) and code (which it does not).
std::u32string random_spelling_text(std::mt19937& rng, int pieces) {
    static char const* const parts[] = {"good ", "bad ", "word ", "wrod ", "the ", "teh ", " ",  "\n",
                                        "/* ",   " */",  "\"",    "x ",    "zz",   "\t",   "yes"};
    std::string text;
    for (int i = 0; i < pieces; ++i) text += parts[rng() % std::size(parts)];
    return u32(text.c_str());
}

class token_storage_spelling_test : public token_storage_check::storage_test {
protected:
    toy_storage::toy_syntax toy;
    SP<word_list_checker> english{new word_list_checker({U"good", U"word", U"the", U"x"}, U"en:")};
    SP<word_list_checker> other{new word_list_checker({U"yes", U"bad"}, U"xx:")};
    std::vector<SP<SpellChecker>> both{SP<SpellChecker>(english), SP<SpellChecker>(other)};
    std::string const default_selector = TokenStorage::default_spelling_selector;

    std::unique_ptr<TokenStorage> spelled(std::u32string const& text) {
        auto storage = toy_storage::fresh_storage(toy.handle, text);
        storage->set_spelling(both, substring(default_selector));
        return storage;
    }

    // Everything the storage says about spelling, against the reference
    // over a storage lexed afresh from `model` (by default the storage's own
    // text).
    void expect_spelling_matches(TokenStorage* storage, std::string const& selector,
                                 std::vector<word_list_checker const*> const& checkers,
                                 std::u32string const* model = nullptr) {
        storage->lex_up_to(storage->size());
        EXPECT_EQ(token_storage_check::check(*storage), "");
        std::u32string const text = model ? *model : storage->text();
        ASSERT_EQ(storage->text(), text);
        auto const fresh = toy_storage::fresh_storage(toy.handle, text);
        std::vector<reference_word> const expected = reference_misspellings(*fresh, selector, checkers);
        std::vector<SelectionRegion> expected_regions;
        for (auto const& w : expected) expected_regions.push_back(w.region);

        EXPECT_EQ(storage->misspelled_count(), int64_t(expected.size()));
        EXPECT_EQ(storage->misspelled_regions(), expected_regions);
        SelectionSet set;
        storage->misspelled_regions(&set);
        EXPECT_EQ(std::vector<SelectionRegion>(set.begin(), set.end()), expected_regions);

        std::vector<TokenRun const*> runs;
        fresh->all_runs(&runs);
        for (int64_t p = -1; p <= storage->size(); ++p) {
            SCOPED_TRACE("position " + std::to_string(p));
            // The run holding p and the rejected words inside it.
            int64_t run_start = 0, run_end = 0;
            for (TokenRun const* r : runs) {
                if (p >= run_start && p < run_start + r->length) {
                    run_end = run_start + r->length;
                    break;
                }
                run_start += r->length;
            }
            bool run_marked = false;
            reference_word const* holding = nullptr;
            for (auto const& w : expected) {
                if (w.region.a >= run_start && w.region.b <= run_end) run_marked = true;
                if (w.region.a <= p && p < w.region.b) holding = &w;
            }
            std::vector<std::u32string> suggestions;
            SelectionRegion region(-7, -7);
            bool const found = storage->misspelling_at(p, &suggestions, &region);
            ASSERT_EQ(found, p >= 0 && p < storage->size() && run_marked);
            if (!found) continue;
            std::u32string const word = holding ? holding->word : std::u32string();
            EXPECT_EQ(region, holding ? holding->region : SelectionRegion(p, p));
            std::vector<std::u32string> expected_suggestions;
            for (auto const* c : checkers) expected_suggestions.push_back(c->tag + word);
            EXPECT_EQ(suggestions, expected_suggestions);
        }
    }
};

TEST_F(token_storage_spelling_test, marks_words_only_in_the_scopes_the_selector_admits) {
    auto storage = spelled(u32("teh wrod /* teh wrod good */ \"bad wrod yes\"\nzz"));
    // Code is not checked; "teh", "wrod" in the comment and "wrod" in the
    // string are marked.
    EXPECT_EQ(storage->misspelled_regions(), (std::vector<SelectionRegion>{{12, 15}, {16, 20}, {34, 38}}));
    expect_spelling_matches(storage.get(), default_selector, {english.get(), other.get()});
}

TEST_F(token_storage_spelling_test, counts_follow_random_edits) {
    std::mt19937 rng(2124);
    lexer_scratch scratch;
    for (int iteration = 0; iteration < toy_storage::property_iterations(40); ++iteration) {
        std::u32string model = random_spelling_text(rng, 60 + rng() % 600);
        auto storage = spelled(model);
        for (int edit = 0; edit < 12; ++edit) {
            int64_t const size = storage->size();
            int64_t const a = size ? rng() % (size + 1) : 0;
            int64_t const b = std::min<int64_t>(size, a + rng() % 40);
            std::u32string const text = random_spelling_text(rng, rng() % 8);
            switch (rng() % 3) {
                case 0:
                    storage->insert(a, text, &scratch);
                    model.insert(size_t(a), text);
                    break;
                case 1:
                    storage->erase({a, b}, &scratch);
                    model.erase(size_t(a), size_t(b - a));
                    break;
                default:
                    storage->replace({a, b}, text, &scratch);
                    model.replace(size_t(a), size_t(b - a), text);
                    break;
            }
        }
        SCOPED_TRACE(toy_storage::utf8(model));
        expect_spelling_matches(storage.get(), default_selector, {english.get(), other.get()}, &model);
        if (HasFailure()) break;
    }
}

TEST_F(token_storage_spelling_test, large_texts_keep_their_counts_across_blocks) {
    std::mt19937 rng(2125);
    lexer_scratch scratch;
    // Thousands of runs: edits split and merge blocks.
    auto storage = spelled(random_spelling_text(rng, 3000));
    ASSERT_GT(storage->blocks().block_count, 3u);
    for (int edit = 0; edit < 60; ++edit) {
        int64_t const size = storage->size();
        int64_t const a = rng() % (size + 1);
        if (edit % 2)
            storage->erase({a, std::min<int64_t>(size, a + rng() % 2000)}, &scratch);
        else
            storage->insert(a, random_spelling_text(rng, rng() % 400), &scratch);
    }
    expect_spelling_matches(storage.get(), default_selector, {english.get(), other.get()});
}

TEST_F(token_storage_spelling_test, setting_the_same_state_again_checks_nothing) {
    auto storage = spelled(u32("/* teh good wrod */ \"bad\""));
    unsigned long const checks = english->checks + other->checks;
    EXPECT_GT(checks, 0u);
    storage->set_spelling(both, substring(default_selector));
    // Equal dictionaries in a new vector are the same dictionaries.
    std::vector<SP<SpellChecker>> copy = both;
    storage->set_spelling(copy, substring(std::string(default_selector)));
    EXPECT_EQ(english->checks + other->checks, checks);
    EXPECT_EQ(storage->misspelled_count(), 2);

    // A new selector checks again: "source" admits the code as well.
    auto code = spelled(u32("teh /* wrod */"));
    code->set_spelling(both, "source");
    EXPECT_EQ(code->spelling_selector_source(), "source");
    expect_spelling_matches(code.get(), "source", {english.get(), other.get()});
    EXPECT_EQ(code->misspelled_count(), 2);
    // Fewer dictionaries: "bad" and "yes" are no longer known.
    std::vector<SP<SpellChecker>> only_english = {SP<SpellChecker>(english)};
    code->set_spelling(only_english, "source");
    auto yes = spelled(u32("/* bad yes */"));
    yes->set_spelling(only_english, substring(default_selector));
    expect_spelling_matches(yes.get(), default_selector, {english.get()});
    EXPECT_EQ(yes->misspelled_count(), 2);
    // No dictionaries: nothing is marked.
    yes->set_spelling({}, substring(default_selector));
    EXPECT_EQ(yes->misspelled_count(), 0);
    expect_spelling_matches(yes.get(), default_selector, {});
}

TEST_F(token_storage_spelling_test, a_selector_taken_without_dictionaries_holds_when_they_come) {
    // A loaded file's storage takes its buffer's selector before any
    // dictionary is set: nothing is marked, yet the selector is the one the
    // later dictionaries check under.
    std::u32string const text = u32("teh /* wrod */ \"bad\"");
    auto storage = toy_storage::fresh_storage(toy.handle, text);
    storage->set_spelling({}, "source");
    EXPECT_EQ(storage->spelling_selector_source(), "source");
    expect_spelling_matches(storage.get(), "source", {});
    storage->set_spelling(both, "source");
    expect_spelling_matches(storage.get(), "source", {english.get(), other.get()});
    EXPECT_EQ(storage->misspelled_count(), 2);
    // Dictionaries that go take their marks with them, whatever the selector.
    storage->set_spelling({}, substring(default_selector));
    expect_spelling_matches(storage.get(), default_selector, {});
    EXPECT_EQ(storage->misspelled_count(), 0);
}

TEST_F(token_storage_spelling_test, a_recheck_sees_changed_word_lists_even_for_runs_out_of_the_text) {
    auto storage = spelled(u32("/* teh */ /* wrod */"));
    ASSERT_EQ(storage->misspelled_count(), 2);
    lexer_scratch scratch;
    // "wrod" leaves the text; its run stays interned.
    storage->erase({10, 20}, &scratch);
    english->words.insert(U"wrod");
    english->words.insert(U"teh");
    storage->recheck_spelling();
    EXPECT_EQ(storage->misspelled_count(), 0);
    storage->insert(10, u32("/* wrod */"), &scratch);
    EXPECT_EQ(storage->misspelled_count(), 0);
    expect_spelling_matches(storage.get(), default_selector, {english.get(), other.get()});
}

TEST_F(token_storage_spelling_test, misspelling_at_the_end_or_in_clean_runs_is_false) {
    auto storage = spelled(u32("/* teh */"));
    std::vector<std::u32string> suggestions;
    SelectionRegion region;
    EXPECT_FALSE(storage->misspelling_at(storage->size(), &suggestions, &region));
    EXPECT_FALSE(storage->misspelling_at(0, &suggestions, &region));
    ASSERT_TRUE(storage->misspelling_at(4, &suggestions, &region));
    EXPECT_EQ(region, SelectionRegion(3, 6));
    EXPECT_EQ(suggestions, (std::vector<std::u32string>{U"en:teh", U"xx:teh"}));
}

}  // namespace
