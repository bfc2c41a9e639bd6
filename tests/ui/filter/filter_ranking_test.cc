/*
 * Checks which entries a ranking shows for a filter text, in what order, and whether a text change
 * narrows the current rows or starts again from all entries. Most tests build an entry_list, make
 * a filter_ranking over it, call set_filter one or more times and read the rows back with rows_of
 * or entries_shown. The ranking carries its rows from one text to the next, so the order of the
 * set_filter calls matters to the outcome. The random tests at the end therefore compare a ranking
 * with a long history against a fresh one, and against scoring each entry separately.
 */
#include "ui/filter/filter_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "core/memory_arena.h"
#include "core/task_pool.h"
#include "ui/filter/filter_query.h"

namespace {

// Keeps the arena next to the entries made with it, so the list has to stay alive as long as a
// ranking of its entries is in use. The arena is declared first and so is destroyed last.
struct entry_list {
    memory_arena arena{4096};
    std::vector<filter_entry> entries;

    explicit entry_list(std::vector<std::string> const& texts) {
        for (std::string const& t : texts) entries.push_back(make_filter_entry(substring(t), &arena, true));
    }
};

// A lower score is better and 0 is what each row gets without a filter. The defaulted comparison
// lets whole vectors of rows be compared.
struct row {
    int entry;
    int score;
    friend bool operator==(row const&, row const&) = default;
};

std::vector<row> rows_of(filter_ranking const& r) {
    std::vector<row> out;
    for (int i = 0; i < r.match_count(); ++i) out.push_back({r.entry_of_row(i), r.score_of_row(i)});
    return out;
}

// Leaves the scores out, for tests that fix the order of the rows but not the exact scores.
std::vector<int> entries_shown(filter_ranking const& r) {
    std::vector<int> out;
    for (int i = 0; i < r.match_count(); ++i) out.push_back(r.entry_of_row(i));
    return out;
}

filter_ranking ranking_of(entry_list const& list) { return filter_ranking(list.entries); }

TEST(filter_ranking, an_empty_or_blank_filter_shows_every_entry_in_order) {
    entry_list const list({"zeta", "alpha", "mid"});
    filter_ranking r = ranking_of(list);
    EXPECT_EQ(rows_of(r), (std::vector<row>{{0, 0}, {1, 0}, {2, 0}}));
    // Under the empty text each entry is already a row, so any first filter can work from the
    // current rows.
    EXPECT_EQ(r.set_filter(substring("al"), nullptr), filter_ranking::outcome::refined);
    EXPECT_EQ(entries_shown(r), (std::vector<int>{1}));
    // Spaces and tabs give no term, so this acts as an empty filter. It has to recalculate,
    // because the rows dropped by "al" must come back.
    EXPECT_EQ(r.set_filter(substring(" \t "), nullptr), filter_ranking::outcome::recalculated);
    EXPECT_EQ(rows_of(r), (std::vector<row>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(filter_ranking, each_text_change_refines_or_recalculates) {
    entry_list const list({"abcd", "abxd", "xbcd", "ab"});
    struct step {
        char const* text;
        filter_ranking::outcome outcome;
    };
    // Each outcome depends on the text left by the step before, so the order of this table
    // matters. The last step adds a term after "xb", which is too short to have cut a weak row, so
    // the current rows still hold all that "xb c" can show.
    step const steps[] = {
        {"ab", filter_ranking::outcome::refined},        // from the empty text
        {"ab", filter_ranking::outcome::unchanged},
        {"abc", filter_ranking::outcome::refined},       // no term of "ab" can be cut
        {"abcd", filter_ranking::outcome::recalculated},  // "abc" could have cut a row "abcd" keeps
        {"ab", filter_ranking::outcome::recalculated},
        {"xb", filter_ranking::outcome::recalculated},
        {"xb c", filter_ranking::outcome::refined},
    };
    filter_ranking r = ranking_of(list);
    for (step const& s : steps) EXPECT_EQ(r.set_filter(substring(s.text), nullptr), s.outcome) << s.text;
}

// A longer term can score better than its prefix: "eed" is too weak for
// this entry and dropped, "eeda" scores well, so narrowing from "eed" must
// not keep to the rows "eed" left.
TEST(filter_ranking, a_row_cut_as_too_weak_returns_for_a_longer_term) {
    entry_list const list({"aceAe/a.d.", "eeda"});
    filter_ranking r = ranking_of(list);
    r.set_filter(substring("ee"), nullptr);
    EXPECT_EQ(entries_shown(r).size(), 2u) << "a two-character term is never cut";
    r.set_filter(substring("eed"), nullptr);
    EXPECT_EQ(entries_shown(r), (std::vector<int>{1}));
    r.set_filter(substring("eeda"), nullptr);
    // Entry 0 is back, but behind entry 1, whose text is the term itself.
    EXPECT_EQ(entries_shown(r), (std::vector<int>{1, 0}));
}

TEST(filter_ranking, equal_scores_keep_entry_order) {
    entry_list const list({"main.cc", "other", "main.cc", "xmain.cc", "main.cc"});
    filter_ranking r = ranking_of(list);
    r.set_filter(substring("main"), nullptr);
    // Entries 0, 2 and 4 have the same text and so tie, and stay in entry order; entry 3 matches
    // later in its text and comes last although it precedes entry 4 in the list.
    EXPECT_EQ(entries_shown(r), (std::vector<int>{0, 2, 4, 3}));
    EXPECT_EQ(r.row_of_entry(4), 2);
    // An entry that the filter dropped has no row and gives -1.
    EXPECT_EQ(r.row_of_entry(1), -1);
}

TEST(filter_ranking, transposed_variants_only_below_ten_thousand_entries) {
    for (size_t n : {size_t{9999}, size_t{10000}}) {
        entry_list const list(std::vector<std::string>(n, "acb"));
        filter_ranking r = ranking_of(list);
        r.set_filter(substring("abc"), nullptr);
        // The next line reads terms[0], so the test must stop here if there is no term.
        ASSERT_EQ(r.query().terms.size(), 1u);
        EXPECT_EQ(r.query().terms[0].variants.empty(), n == 10000) << n;
        EXPECT_EQ(r.match_count(), n == 10000 ? 0 : static_cast<int>(n)) << "acb matches abc only as a variant";
    }
}

TEST(filter_ranking, a_term_longer_than_every_entry_gets_no_variants_and_matches_nothing) {
    entry_list const list({"abcd", "dcba", "abdc"});
    filter_ranking r = ranking_of(list);
    // This term is exactly as long as the longest entry and still gets variants; only a longer one
    // goes without.
    r.set_filter(substring("abdc"), nullptr);
    EXPECT_FALSE(r.query().terms[0].variants.empty());
    // A pasted megabyte: no million copies of it, and no row.
    std::string pasted;
    while (pasted.size() < (1u << 20)) pasted += "abcd";
    r.set_filter(substring(pasted), nullptr);
    ASSERT_EQ(r.query().terms.size(), 1u);
    EXPECT_TRUE(r.query().terms[0].variants.empty());
    EXPECT_EQ(r.match_count(), 0);
}

TEST(filter_ranking, invalid_utf8_and_control_characters_rank_without_harm) {
    // The first literal is split because a hex escape takes all the hex digits that follow:
    // "\x01b" would be the single character 0x1b.
    entry_list const list({"a\x01" "b", "\xff\xfe", "plain", ""});
    filter_ranking r = ranking_of(list);
    for (char const* text : {"\xff", "\x01", "\xc3", "a\x01", "\x7f\x80"}) {
        r.set_filter(substring(text), nullptr);
        // Which rows such texts match is left open; only the count is bounded.
        EXPECT_LE(r.match_count(), r.entry_count()) << text;
    }
    r.set_filter(substring(""), nullptr);
    // A blank filter shows the empty entry too, so all four come back.
    EXPECT_EQ(r.match_count(), 4);
}

// Typing, deleting and replacing text one step at a time gives the rows a
// fresh ranking of the same text gives.
TEST(filter_ranking_threads, refining_and_recalculating_give_the_same_rows) {
    std::mt19937 random(11);
    std::string const letters = "abcdeAB_/. ";
    std::string const typed_letters = "abcde/ ";
    task_pool pool(3);
    for (int sequence = 0; sequence < 2000; ++sequence) {
        // Every fourth sequence may have up to 300 entries, the others up to 40.
        std::vector<std::string> texts(1 + random() % (sequence % 4 == 0 ? 300 : 40));
        for (std::string& t : texts) {
            int const length = static_cast<int>(random() % 14);
            for (int i = 0; i < length; ++i) t += letters[random() % letters.size()];
        }
        entry_list const list(texts);
        filter_ranking typing = ranking_of(list);
        std::string text;
        for (int step = 0; step < 12; ++step) {
            // Of ten actions seven append a character, two delete the last one and one replaces
            // the whole text by a single letter, so both narrowing and widening occur often.
            unsigned const action = random() % 10;
            if (action < 7) {
                text += typed_letters[random() % typed_letters.size()];
            } else if (action < 9) {
                // Calling pop_back on an empty string is undefined, so deleting from an empty text
                // does nothing.
                if (!text.empty()) text.pop_back();
            } else {
                text = std::string(1, typed_letters[random() % 5]);
            }
            // Odd sequences use the pool, while the fresh ranking never does, so this also
            // compares pooled work with work on the calling thread.
            typing.set_filter(substring(text), sequence % 2 ? &pool : nullptr);
            filter_ranking fresh = ranking_of(list);
            fresh.set_filter(substring(text), nullptr);
            ASSERT_EQ(rows_of(typing), rows_of(fresh)) << "sequence " << sequence << " text '" << text << "'";
        }
    }
}

// Being reference counted, this can be handed to a filter_entry_list as the owner of the shared
// array, which keeps arena and entries alive with the list.
struct shared_texts : ref_counted {
    entry_list list;
    explicit shared_texts(std::vector<std::string> const& texts) : list(texts) {}
};

// The rows every entry's score gives, best first, ties in entry order.
std::vector<row> scored_one_by_one(filter_entry_list const& entries, filter_query const& query) {
    std::vector<row> out;
    for (int i = 0; i < entries.size(); ++i) {
        // Without terms there is nothing to score, and each entry counts as a match with 0, just
        // as the ranking shows it.
        int const score = query.terms.empty() ? 0 : score_filter_entry(query, entries[i]);
        if (score != fuzzy_no_match) out.push_back({i, score});
    }
    // The sort must be stable: the rows enter in entry order, and equal scores have to keep it.
    std::stable_sort(out.begin(), out.end(), [](row const& a, row const& b) { return a.score < b.score; });
    return out;
}

// Runs of a shared array mixed with entries of the list's own rank as
// scoring each entry on its own does, through typing and clearing the text.
TEST(filter_ranking_threads, shared_and_owned_entries_rank_as_each_entry_scores) {
    std::mt19937 random(17);
    std::string const letters = "abcAB_";
    task_pool pool(3);
    for (int sequence = 0; sequence < 300; ++sequence) {
        std::vector<std::string> texts(1 + random() % 200);
        for (std::string& t : texts)
            for (int n = int(random() % 8); n > 0; --n) t += letters[random() % letters.size()];
        SP<shared_texts> const shared(new shared_texts(texts));
        entry_list const own({"ab", "ba", "cab", "A_b"});
        filter_entry_list entries(shared, shared->list.entries.data(), shared->list.entries.size());
        for (std::size_t next = 0; next < texts.size();) {
            std::size_t const count = 1 + random() % 40;
            // The last run may reach past the array and is cut there: with 200 texts, a run of 40
            // from 190 adds 190 to 199. If no owned entry follows a run, the next one continues it
            // directly.
            entries.append_shared(next, count);
            next += count;
            for (int n = int(random() % 3); n > 0; --n) entries.append_owned(own.entries[random() % own.entries.size()]);
        }
        filter_ranking r(entries);
        std::string text;
        for (int step = 0; step < 10; ++step) {
            if (random() % 4 == 0) {
                text.clear();
            } else {
                // Picks one of the four characters, the space included, so texts with several
                // terms arise.
                text += "abc "[random() % 4];
            }
            r.set_filter(substring(text), sequence % 2 ? &pool : nullptr);
            // The expected rows use the ranking's own query, so this checks scoring, dropping and
            // order, not how the text was split into terms.
            ASSERT_EQ(rows_of(r), scored_one_by_one(entries, r.query())) << "sequence " << sequence << " '" << text << "'";
            // For the first five rows, going from row to entry and back must end at the same row.
            for (int row = 0; row < std::min(r.match_count(), 5); ++row)
                EXPECT_EQ(r.row_of_entry(r.entry_of_row(row)), row);
        }
    }
}

}  // namespace
