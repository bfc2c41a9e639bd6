// The word scans for completion and indexing, by hand-made runs and against
// plain reference scans of the runs' texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/tandril/text/token/storage/token_storage_check.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

namespace {

using toy_storage::u32;
using toy_storage::utf8;

// One run of the model: its text and scope.
struct model_run {
    std::u32string text;
    ScopeName const* scope;
};

using piece = std::pair<std::string, ScopeName const*>;

// Copies each word's characters into an owned string but keeps the scope as a pointer. Comparing
// pieces compares that pointer, so an expected scope has to be the same interned object.
std::vector<piece> pieces_of(std::vector<ScopedWord> const& words) {
    std::vector<piece> out;
    for (ScopedWord const& w : words) out.emplace_back(utf8(std::u32string(w.begin, w.end)), w.scope);
    return out;
}

// Reference splitting: classify every character, then group equal classes.
bool reference_word_char(std::u32string const& s, size_t i) {
    char32_t c = s[i];
    auto alnum = [](char32_t x) { return x < 128 && std::isalnum(static_cast<int>(x)); };
    auto letter = [](char32_t x) { return x >= 128 || (x < 128 && std::isalpha(static_cast<int>(x))); };
    if (c >= 128 || alnum(c) || c == U'_' || c == U'-') return true;
    // An apostrophe belongs to a word only between a word character and a letter. "don't" meets
    // both conditions, "a'1" fails on the digit, and in "a''b" neither apostrophe counts, since
    // each has the other as a neighbour.
    if (c != U'\'') return false;
    bool before = i > 0 && (s[i - 1] >= 128 || alnum(s[i - 1]) || s[i - 1] == U'_' || s[i - 1] == U'-');
    return before && i + 1 < s.size() && letter(s[i + 1]);
}

// Appends the pieces of one run to out. The rule for blank runs at the end looks at the last piece
// already there, so a caller that passes a fresh vector for each run, as reference_before does,
// gets no joining between runs.
void reference_split(std::u32string const& text, ScopeName const* scope, ScopeName const* base,
                     std::vector<piece>* out) {
    if (text.empty()) return;
    // A lone line break takes the base scope unless its own scope's text starts with
    // "comment.line"; having that further along, as in "source.toy comment.line", is not enough.
    if (text == U"\n" && !(scope && scope->text().begins_with(substring("comment.line")))) scope = base;
    // A leading tab decides the whole run: "\tfoo bar" gives one space and none of its words. This
    // space is added even after another space piece.
    if (text[0] == U'\t') {
        out->emplace_back(" ", scope);
        return;
    }
    size_t kept = text.find_last_not_of(U' ');
    std::u32string body = kept == std::u32string::npos ? U"" : text.substr(0, kept + 1);
    std::vector<bool> cls;
    for (size_t i = 0; i < body.size(); ++i) cls.push_back(reference_word_char(body, i));
    size_t start = 0;
    // i goes one past the last character so that the last group is closed too, and the size test
    // comes first to keep cls[i] in range. For "a+=b" the cuts fall at 1, 3 and 4. An empty body
    // adds nothing.
    for (size_t i = 1; i <= body.size(); ++i)
        if (i == body.size() || cls[i] != cls[start]) {
            out->emplace_back(utf8(body.substr(start, i - start)), scope);
            start = i;
        }
    if (body.size() == text.size()) return;
    // Trailing spaces give one piece however many they are. A run of spaces alone gives none if
    // the last piece begins with a space, even when that piece is " +".
    if (body.empty() && !out->empty() && out->back().first[0] == ' ') return;
    out->emplace_back(" ", scope);
}

std::u32string model_text(std::vector<model_run> const& runs) {
    std::u32string text;
    for (auto const& r : runs) text += r.text;
    return text;
}

bool in_set(std::u32string const& set, char32_t c) { return set.find(c) != std::u32string::npos; }

// Ranks the distinct run texts that extend the prefix. Each qualifying run adds its score under
// its trimmed text, so repeats raise a text's rank.
std::vector<std::u32string> reference_completions(std::vector<model_run> const& runs, int64_t p,
                                                  std::u32string const& prefix, std::u32string const& extra) {
    std::u32string const seps = U" \t\n" + extra;
    int64_t const size = static_cast<int64_t>(model_text(runs).size());
    std::vector<std::u32string> out;
    if (prefix.empty() || size == 0) return out;
    std::map<std::u32string, double> scores;
    int64_t start = 0;
    for (auto const& r : runs) {
        int64_t const len = static_cast<int64_t>(r.text.size());
        int64_t const s = start;
        start += len;
        // The prefix is not empty here, so the length test also drops empty runs before r.text[0]
        // is read.
        if (len <= static_cast<int64_t>(prefix.size()) || r.text[0] != prefix[0]) continue;
        // Leaves out the run that p lies strictly inside. A run that merely starts or ends at p
        // stays: for a run over [4, 7) only 5 and 6 drop it.
        if (p - s >= 1 && p - s < len) continue;
        std::u32string t = r.text;
        while (t.size() > 1 && in_set(seps, t.back())) t.pop_back();
        // The length is tested again because trimming may leave just the prefix: "fo " is longer
        // than "fo" at first, yet completes nothing.
        if (t.size() <= prefix.size() || t.compare(0, prefix.size(), prefix) != 0) continue;
        double score = 1;
        // The weight falls with the distance from p to the run's start. With p and size both 21, a
        // run at 17 weighs (17/21)^2, about 0.66, and one at 0 weighs 0. Outside the text each run
        // weighs 1, so the score is a plain count.
        if (p >= 0 && p <= size) score = std::pow(1 - std::fabs(double(p - s) / double(size)), 2);
        scores[t] += score;
    }
    std::vector<std::pair<double, std::u32string>> ranked;
    for (auto const& [t, s] : scores) ranked.emplace_back(s, t);
    // Sorting through reverse iterators puts the higher score first and, between equal scores, the
    // later text first.
    std::sort(ranked.rbegin(), ranked.rend());
    for (auto const& r : ranked) out.push_back(r.second);
    return out;
}

// Cuts the text into chunks at run ends, leaves out chunks that touch p, and weighs the words of
// the others by how near the chunk's end is to p. A separator inside a run parts words but does
// not end a chunk.
std::vector<std::u32string> reference_words(std::vector<model_run> const& runs, unsigned long n, int64_t p,
                                            std::u32string const& extra) {
    std::u32string const seps = U" \t\n" + extra;
    std::u32string const text = model_text(runs);
    int64_t const size = static_cast<int64_t>(text.size());
    // Chunks end after every run whose last character is a separator.
    std::vector<int64_t> ends;
    int64_t at = 0;
    for (auto const& r : runs) {
        at += static_cast<int64_t>(r.text.size());
        if (!r.text.empty() && in_set(seps, r.text.back())) ends.push_back(at);
    }
    // Text after the last separator forms a chunk too. An empty text gets the single end 0, which
    // the loop skips as an empty chunk.
    if (ends.empty() || ends.back() != size) ends.push_back(size);
    std::map<std::u32string, double> scores;
    int64_t c0 = 0;
    for (int64_t c1 : ends) {
        if (c1 == c0) continue;
        std::u32string chunk = text.substr(c0, c1 - c0);
        // Both ends count, so a p on the border of two chunks leaves out both of them.
        bool const holds = c0 <= p && p <= c1;
        // The test of p against c1 prevents a division by zero, as the score is worked out before
        // the chunk holding p is skipped. With p at 26, chunks ending at 23 and 15 weigh 1/3 and
        // 1/11.
        double const score = p >= 0 && p <= size && p != c1 ? 1 / std::fabs(double(c1 - p)) : 1;
        // Has to come before the skips below, or the next chunk would begin too early.
        c0 = c1;
        if (holds) continue;
        // Hyphens are trimmed at the ends of the chunk, not of each word: "-delta-\n" gives
        // "delta", but a run "a -b\n" gives "a" and "-b" unless the caller makes the hyphen a
        // separator.
        std::u32string const trim = seps + U"-";
        size_t first = chunk.find_first_not_of(trim);
        if (first == std::u32string::npos) continue;
        chunk = chunk.substr(first, chunk.find_last_not_of(trim) - first + 1);
        size_t from = 0;
        // After the last word from becomes chunk.size() + 1, which ends the loop. Neighbouring
        // separators yield empty words, and these are dropped along with words over 255
        // characters.
        while (from <= chunk.size()) {
            size_t cut = chunk.find_first_of(seps, from);
            if (cut == std::u32string::npos) cut = chunk.size();
            std::u32string word = chunk.substr(from, cut - from);
            if (!word.empty() && word.size() <= 255) scores[word] += score;
            from = cut + 1;
        }
    }
    std::vector<std::pair<double, std::u32string>> ranked;
    for (auto const& [t, s] : scores)
        if (t.size() >= n) ranked.emplace_back(s, t);
    std::sort(ranked.rbegin(), ranked.rend());
    std::vector<std::u32string> out;
    for (auto const& r : ranked) out.push_back(r.second);
    return out;
}

// Judges each run by its end alone: a run that ends within a region, bounds included, is left out
// even if it starts before the region. The regions must be in text order, as current only moves
// forward.
std::vector<piece> reference_scoped(std::vector<model_run> const& runs, ScopeName const* base,
                                    std::vector<SelectionRegion> const* regions) {
    std::vector<piece> out;
    size_t current = 0;
    int64_t end = 0;
    for (auto const& r : runs) {
        if (r.text.empty()) continue;
        end += static_cast<int64_t>(r.text.size());
        // A run whose end passes the current region is dropped as well; all it does is move
        // current on. With regions [5, 5] and [7, 9], the run ending at 6 gives no pieces and
        // makes [7, 9] current.
        if (!regions || current == regions->size() || end < (*regions)[current].begin()) {
            reference_split(r.text, r.scope, base, &out);
        } else if (end > (*regions)[current].end()) {
            while (current < regions->size() && (*regions)[current].end() < end) ++current;
        }
    }
    return out;
}

std::vector<piece> reference_before(std::vector<model_run> const& runs, ScopeName const* base, int64_t p) {
    std::vector<std::vector<piece>> per_run;  // pieces of each run before p, text order
    std::vector<bool> breaks;
    int64_t start = 0;
    for (auto const& r : runs) {
        if (start >= p) break;
        int64_t const len = static_cast<int64_t>(r.text.size());
        if (len) {
            std::vector<piece> pieces;
            // Characters are classified after the cut at p, so "don't" cut after four characters
            // gives "don" and "'", the apostrophe having lost the letter behind it.
            reference_split(r.text.substr(0, std::min(len, p - start)), r.scope, base, &pieces);
            per_run.push_back(pieces);
            breaks.push_back(r.text == U"\n");
        }
        start += len;
    }
    std::vector<piece> backward;
    // Walks back from p until there are ten pieces, which may be in the middle of a run, or until
    // a line break has been taken. The break itself is kept, so it is the earliest piece returned.
    for (size_t i = per_run.size(); i-- > 0 && backward.size() < 10;) {
        for (size_t j = per_run[i].size(); j-- > 0 && backward.size() < 10;) backward.push_back(per_run[i][j]);
        if (breaks[i]) break;
    }
    // With no text before p the result is one empty piece in the base scope, not an empty list.
    if (backward.empty()) return {piece("", base)};
    return std::vector<piece>(backward.rbegin(), backward.rend());
}

// Holds what the tests share: two scopes that differ in whether "comment.line" comes first, a
// phantom run, and helpers that pair a storage with the list of runs it is checked against.
class token_storage_words_test : public token_storage_check::storage_test {
protected:
    toy_storage::toy_syntax toy;
    ScopeName const* comment_line = scopes.intern(substring("comment.line.double-slash"));
    ScopeName const* nested_comment_line = scopes.intern(substring("source.toy comment.line"));
    TokenRun phantom{nullptr, 0.0f, run_phantom, 0, 0};

    // A storage with the runs as given, in the toy syntax.
    std::unique_ptr<TokenStorage> storage_of(std::vector<model_run> const& runs) {
        std::vector<LexedToken> tokens;
        for (auto const& r : runs) tokens.push_back(token(r.text, r.scope));
        auto storage = std::make_unique<TokenStorage>(toy.handle);
        storage->add_tokens(storage->blocks().first, 0, tokens.data(), tokens.size());
        std::vector<u32substring> texts;
        storage->all_run_texts(&texts);
        // The references work run by run, so a storage that joined or split the given runs would
        // no longer correspond to the model.
        EXPECT_EQ(texts.size(), runs.size());
        return storage;
    }

    std::vector<model_run> runs_of(std::vector<char const*> const& texts) {
        std::vector<model_run> runs;
        for (char const* t : texts) runs.push_back({u32(t), toy.toy->word_scope});
        return runs;
    }

    ScopeName const* base() const { return toy.toy->word_scope; }

    // The storage's runs as a model, phantoms left out.
    static std::vector<model_run> model_of(TokenStorage const& storage) {
        std::vector<TokenRun const*> runs;
        storage.all_runs(&runs);
        std::vector<model_run> model;
        for (TokenRun const* r : runs)
            if (!r->is_phantom()) model.push_back({r->text().str(), r->scope});
        return model;
    }

    // Goes from the end to the start and picks about one position in eight, but inserts only where
    // a run begins, so the phantom never lands inside a run.
    void add_phantoms(TokenStorage* storage, std::mt19937& rng) {
        TokenRun const* const one[] = {&phantom};
        for (int64_t at = storage->size(); at >= 0; --at) {
            if (rng() % 8) continue;
            RunPosition const p = storage->locate(at);
            if (p.offset == 0) storage->insert_runs(p.block, p.run, one);
        }
    }

    // Every scan of the storage equals the reference scan of its model.
    void expect_scans_match(TokenStorage* storage, std::vector<model_run> const& model, std::mt19937& rng) {
        std::u32string const text = model_text(model);
        // What follows uses offsets into this text, so a mismatch leaves the function at once.
        ASSERT_EQ(storage->text(), text);
        int64_t const size = storage->size();
        std::u32string const extras[] = {U"", U".,", U"-'()"};
        std::u32string const& extra = extras[rng() % std::size(extras)];
        // Covers positions before, at both ends of, beyond and within the text. The test of size
        // avoids a remainder by zero.
        int64_t const positions[] = {-1, 0, size, size + 3, size ? int64_t(rng() % (size + 1)) : 0};
        for (int64_t p : positions) {
            SCOPED_TRACE("position " + std::to_string(p) + " text '" + utf8(text) + "'");
            std::u32string prefix;
            if (size) {
                // Taking the prefix from the text makes hits likely, but it may also begin with a
                // separator or cross from one run into the next.
                int64_t at = rng() % size;
                prefix = text.substr(at, 1 + rng() % 2);
            }
            std::vector<std::u32string> completions;
            storage->extract_completions(p, u32substring(prefix), u32substring(extra), &completions);
            EXPECT_EQ(completions, reference_completions(model, p, prefix, extra)) << "prefix " << utf8(prefix);

            unsigned long const n = rng() % 4;
            memory_arena arena;
            std::vector<u32substring> words;
            storage->collect_completion_words(&words, n, p, u32substring(extra), &arena);
            std::vector<std::u32string> word_texts;
            for (auto w : words) word_texts.push_back(w.str());
            EXPECT_EQ(word_texts, reference_words(model, n, p, extra)) << "minimum " << n;

            // A position outside the text is expected to act as the nearest end here, whereas the
            // two scans above get p unclamped because it turns off their weighting by distance.
            EXPECT_EQ(pieces_of(storage->words_before(p)),
                      reference_before(model, base(), std::clamp<int64_t>(p, 0, size)));
        }
        EXPECT_EQ(pieces_of(storage->words_with_scopes()), reference_scoped(model, base(), nullptr));
        std::vector<SelectionRegion> regions;
        for (int i = rng() % 4; i > 0; --i) {
            // The two ends are drawn separately, so a region may be reversed or empty and may
            // overlap others. The + 1 lets it touch the end of the text and keeps the divisor
            // above zero.
            int64_t a = rng() % (size + 1), b = rng() % (size + 1);
            regions.emplace_back(a, b);
        }
        std::sort(regions.begin(), regions.end());
        EXPECT_EQ(pieces_of(storage->words_with_scopes_outside(regions)), reference_scoped(model, base(), &regions));
    }
};

TEST_F(token_storage_words_test, splits_runs_into_pieces_by_character_class) {
    struct split_case {
        char const* text;
        std::vector<char const*> pieces;
    } const cases[] = {
        {"don't", {"don't"}},
        {"'x'", {"'", "x", "'"}},
        {"a'1", {"a", "'", "1"}},
        {"a'\u00e9", {"a'\u00e9"}},
        {"_x'", {"_x", "'"}},
        {"foo.bar", {"foo", ".", "bar"}},
        {"a+=b c", {"a", "+=", "b", " ", "c"}},
        {"well-known_2", {"well-known_2"}},
        {"\u00e9t\u00e9 \u4e2d\u6587!", {"\u00e9t\u00e9", " ", "\u4e2d\u6587", "!"}},
        {"x   ", {"x", " "}},
        {"   ", {" "}},
        {"\tfoo bar", {" "}},
        {"(( ", {"((", " "}},
    };
    for (auto const& c : cases) {
        auto storage = storage_of(runs_of({c.text}));
        std::vector<piece> expected;
        for (char const* p : c.pieces) expected.emplace_back(p, base());
        EXPECT_EQ(pieces_of(storage->words_with_scopes()), expected) << c.text;
    }
}

TEST_F(token_storage_words_test, spaces_after_a_piece_starting_with_a_space_add_none) {
    auto storage = storage_of(runs_of({"a", " +", "  ", "b ", "   ", "c"}));
    // The blank and the plus are both non-word characters, so " +" is one piece, and as it begins
    // with a space the next run adds none. The space piece from "b " likewise takes in the three
    // spaces.
    std::vector<piece> expected = {{"a", base()}, {" +", base()}, {"b", base()}, {" ", base()}, {"c", base()}};
    EXPECT_EQ(pieces_of(storage->words_with_scopes()), expected);
}

TEST_F(token_storage_words_test, line_breaks_take_the_base_scope_outside_line_comments) {
    std::vector<model_run> runs = {{U"x", keyword},          {U"\n", keyword},       {U"// c", comment_line},
                                   {U"\n", comment_line},    {U"y", nested_comment_line},
                                   {U"\n", nested_comment_line}};
    auto storage = storage_of(runs);
    std::vector<piece> expected = {{"x", keyword},        {"\n", base()},          {"// ", comment_line},
                                   {"c", comment_line},   {"\n", comment_line},    {"y", nested_comment_line},
                                   {"\n", base()}};
    EXPECT_EQ(pieces_of(storage->words_with_scopes()), expected);
}

TEST_F(token_storage_words_test, completions_are_runs_longer_than_the_prefix) {
    auto storage = storage_of(runs_of({"foo", " ", "foobar", " ", "fo", " ", "foo ", "bar", "fox"}));
    std::vector<std::u32string> out;
    storage->extract_completions(-1, U"fo", U"", &out);
    // At position -1 each run weighs 1. "foo" scores 2, from "foo" and the trimmed "foo "; "fox"
    // and "foobar" tie at 1 and come in descending order.
    EXPECT_EQ(out, (std::vector<std::u32string>{U"foo", U"fox", U"foobar"}));

    out.clear();
    storage->extract_completions(0, U"", U"", &out);
    EXPECT_TRUE(out.empty());
}

TEST_F(token_storage_words_test, completions_nearer_the_position_rank_first) {
    // "fob" occurs once near the end, "foo" once at the start.
    auto storage = storage_of(runs_of({"foo", " ", "xxxxxxxxxxxx", " ", "fob", "\n"}));
    std::vector<std::u32string> out;
    storage->extract_completions(storage->size(), U"f", U"", &out);
    EXPECT_EQ(out, (std::vector<std::u32string>{U"fob", U"foo"}));
    out.clear();
    // From 0, "foo" weighs 1 and "fob", starting at 17 of 21, weighs (4/21)^2, about 0.04.
    storage->extract_completions(0, U"f", U"", &out);
    EXPECT_EQ(out, (std::vector<std::u32string>{U"foo", U"fob"}));
}

TEST_F(token_storage_words_test, completion_words_leave_out_the_caret_word_and_short_words) {
    auto storage = storage_of(runs_of({"alpha", " ", "be", " ", "gamma", " ", "-delta-", "\n", "gam", "\n"}));
    memory_arena arena;
    std::vector<u32substring> words;
    // The caret right after "gam".
    storage->collect_completion_words(&words, 3, storage->size() - 1, U"", &arena);
    std::vector<std::u32string> texts;
    for (auto w : words) texts.push_back(w.str());
    // The caret is at 26 and the chunks of "delta", "gamma" and "alpha" end at 23, 15 and 6, for
    // weights of 1/3, 1/11 and 1/20. "be" is below the minimum of 3.
    EXPECT_EQ(texts, (std::vector<std::u32string>{U"delta", U"gamma", U"alpha"}));
    // The copies live in the arena, not in the runs.
    for (auto w : words) EXPECT_NE(storage->text().find(w.str()), std::u32string::npos);
}

TEST_F(token_storage_words_test, completion_words_split_at_the_callers_separators) {
    auto storage = storage_of(runs_of({"well-known", " ", "a.b", "\n"}));
    memory_arena arena;
    std::vector<u32substring> words;
    storage->collect_completion_words(&words, 1, -1, U"-.", &arena);
    std::vector<std::u32string> texts;
    for (auto w : words) texts.push_back(w.str());
    EXPECT_EQ(texts, (std::vector<std::u32string>{U"well", U"known", U"b", U"a"}));
}

TEST_F(token_storage_words_test, words_before_a_line_start_are_the_line_break) {
    auto storage = storage_of(runs_of({"one", " ", "two", "\n", "three"}));
    EXPECT_EQ(pieces_of(storage->words_before(8)), (std::vector<piece>{{"\n", base()}}));
    EXPECT_EQ(pieces_of(storage->words_before(0)), (std::vector<piece>{{"", base()}}));
    // Inside a run only its characters before the position count.
    EXPECT_EQ(pieces_of(storage->words_before(10)), (std::vector<piece>{{"\n", base()}, {"th", base()}}));
}

TEST_F(token_storage_words_test, words_before_stop_after_ten_pieces) {
    auto storage = storage_of(runs_of({"a b c d e f", " ", "g h i j k", "\n"}));
    std::vector<piece> expected;
    // Cut at 20, the run from "g" gives eight pieces, the last being the space after "j"; the
    // blank run gives the ninth and "f" the tenth.
    for (char const* p : {"f", " ", "g", " ", "h", " ", "i", " ", "j", " "}) expected.emplace_back(p, base());
    // Position before "k": the tail of the second run and part of the first.
    EXPECT_EQ(pieces_of(storage->words_before(20)), expected);
}

TEST_F(token_storage_words_test, scoped_words_outside_regions_skip_runs_ending_in_them) {
    auto storage = storage_of(runs_of({"aa", " ", "bb", " ", "cc", " ", "dd", " ", "ee"}));
    // Runs end at 2, 3, 5, 6, 8, 9, 11, 12, 14. "bb" ends at the caret; the
    // space after it passes the caret and moves on to [7, 9], which holds
    // the ends of "cc" and the space; "dd" passes the last region. The space
    // before "ee" follows the space piece after "aa" and adds none.
    std::vector<SelectionRegion> regions = {{5, 5}, {9, 7}};
    std::vector<piece> expected = {{"aa", base()}, {" ", base()}, {"ee", base()}};
    EXPECT_EQ(pieces_of(storage->words_with_scopes_outside(regions)), expected);
}

TEST_F(token_storage_words_test, scans_match_reference_over_random_runs) {
    std::mt19937 rng(127);
    char const* const parts[] = {"foo",  "fo",   "foobar", "don't", "'x'", "a-b",  "-",     ".",   ",",
                                 "  ",   " ",    "\t",     "x ",    "(",   ")",    "\u00e9t\u00e9", "\u4e2d",
                                 "bar.", "b'z",  "+=",     "f",     "__",  "q1 w2"};
    ScopeName const* const scope_choices[] = {plain, keyword, comment_line, nested_comment_line};
    for (int iteration = 0; iteration < toy_storage::property_iterations(300); ++iteration) {
        std::vector<model_run> model;
        for (int i = rng() % 30; i > 0; --i) {
            ScopeName const* scope = scope_choices[rng() % std::size(scope_choices)];
            if (rng() % 6 == 0)
                model.push_back({U"\n", scope});
            else
                model.push_back({u32(parts[rng() % std::size(parts)]), scope});
        }
        auto storage = storage_of(model);
        // The model stays without the phantoms, so on odd iterations the scans must give the
        // results they would give if no phantom were there.
        if (iteration % 2) add_phantoms(storage.get(), rng);
        expect_scans_match(storage.get(), model, rng);
        if (HasFailure()) break;
    }
}

TEST_F(token_storage_words_test, scans_match_reference_over_lexed_random_texts) {
    std::mt19937 rng(2127);
    char const* const parts[] = {"foo ", "foobar", "don't", "\u00e9t\u00e9 ", "\u4e2d\u6587", "/*", "*/",
                                 "\"",   "'",      ".",     "-",              " ",            "\t", "\n",
                                 "ab",   "x-y",    "q",     "(",              "\n\n",         "a'b"};
    for (int iteration = 0; iteration < toy_storage::property_iterations(200); ++iteration) {
        std::string text;
        for (int i = rng() % 40; i > 0; --i) text += parts[rng() % std::size(parts)];
        auto storage = toy_storage::fresh_storage(toy.handle, u32(text.c_str()));
        // The model is read back from the storage's own runs, so this checks the scans over runs
        // as the lexer cuts them, not the lexing itself.
        expect_scans_match(storage.get(), model_of(*storage), rng);
        if (HasFailure()) break;
    }
}

}  // namespace
