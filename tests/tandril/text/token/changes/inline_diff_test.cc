// The pieces of the inline diff: the old text of random hunks against the
// text that reverting the hunk gives, the trimming of the newline next to
// deleted lines, the style runs of a hunk and the place of its phantom.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tandril/text/token/changes/inline_diff.h"
#include "tandril/text/token/storage/line_helpers.h"
#include "tests/tandril/text/token/changes/change_tracker_model.h"
#include "tests/tandril/text/token/changes/tracked_edits.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

using change_tracker_testing::apply_reverts;
using change_tracker_testing::tracked_text;
using tracked_edits::shown;

namespace {

// Common ground for the random tests: init_core runs once for the suite, before its first test,
// and each test gets its own toy syntax, whose handle the storages are built with.
class inline_diff_parts_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }

    // Calls `check(text, storage, hunk, old)` for each hunk of up to
    // `most_steps` random edits of random references, under a trace naming
    // the edits.
    template <class Check>
    void for_each_random_hunk(unsigned seed, int rounds, int most_steps, Check check) {
        std::mt19937 rng(seed);
        for (int round = 0; round < rounds; ++round) {
            tracked_text t(tracked_edits::random_reference(rng));
            std::string history = "reference " + shown(t.reference) + ": ";
            int const steps = 1 + static_cast<int>(rng() % most_steps);
            for (int step = 0; step < steps; ++step) tracked_edits::random_edit(t, rng, &history);
            // The storage is built from the final text in one go, while the tracker has followed
            // each edit. Both have to describe the same text, because the hunks are worked out
            // from the two together.
            auto storage = toy_storage::fresh_storage(toy.handle, t.text);
            SelectionSet const hunks = change_hunks(*storage, t.tracker, {0, storage->size()});
            for (SelectionRegion const& h : hunks) {
                SCOPED_TRACE(history + "hunk " + std::to_string(h.begin()) + "," + std::to_string(h.end()));
                check(t, storage.get(), h, old_text_of_hunk(*storage, t.tracker, h));
            }
        }
    }

    toy_storage::toy_syntax toy;
};

int64_t line_breaks_of(std::u32string const& text) { return std::count(text.begin(), text.end(), U'\n'); }

// The text without the regions, which are ascending and inside it.
std::u32string without(std::u32string const& text, int64_t offset, std::vector<SelectionRegion> const& regions) {
    // The offset is the position of the text's first character, and the regions count from the
    // same origin. With cXd at offset 2 and the region (3, 4), c is copied from index 0, the
    // position moves to 4, and the rest from index 2 is d, which gives cd.
    std::u32string out;
    int64_t at = offset;
    for (SelectionRegion const& r : regions) {
        EXPECT_LE(at, r.begin());
        out += text.substr(at - offset, r.begin() - at);
        at = r.end();
    }
    EXPECT_LE(at - offset, static_cast<int64_t>(text.size()));
    // substr throws when it starts past the end, so the start is capped; a region that reaches too
    // far then shows up as the failed expectation above.
    out += text.substr(std::min<size_t>(at - offset, text.size()));
    return out;
}

TEST_F(inline_diff_parts_test, OldTextIsWhatRevertingTheHunkPutsBack) {
    for_each_random_hunk(9001, toy_storage::property_iterations(400), 6,
                         [](tracked_text const& t, TokenStorage*, SelectionRegion h, hunk_old_text const& old) {
        // The inserted regions are positions in the current text, the deleted ones positions in
        // the old text, which is why the comparison below passes the hunk's start as offset for
        // one and 0 for the other. For old text abcd and current text abXd, deleted (2, 3) and
        // inserted (2, 3) both leave abd.
        std::u32string const current = t.text.substr(h.begin(), h.size());
        for (SelectionRegion const& r : old.inserted) EXPECT_TRUE(h.contains(r));
        EXPECT_EQ(old.line_breaks, line_breaks_of(old.text));
        // What both texts share is the same.
        EXPECT_EQ(shown(without(old.text, 0, old.deleted)), shown(without(current, h.begin(), old.inserted)));

        // Where reverting the hunk changes nothing outside it, the old
        // text is what takes its place.
        std::vector<RevertEdit> const reverts = t.tracker.revert_edits(SelectionSet(h));
        bool const inside = std::all_of(reverts.begin(), reverts.end(),
                                        [&](RevertEdit const& e) { return h.contains(e.region); });
        if (!inside) return;
        std::u32string expected = t.text;
        expected.replace(h.begin(), h.size(), old.text);
        EXPECT_EQ(shown(apply_reverts(t.text, reverts)), shown(expected));
    });
}

// A long old text is copied in slices: its line breaks are counted across
// them, in deleted text and in a long line it shares with the current text.
TEST_F(inline_diff_parts_test, LineBreaksOfALongOldTextAreCountedAcrossItsSlices) {
    // The first line gives 10000 characters that the old and the current text share. The lines
    // after it are 6 to 12 characters long, so their breaks fall at uneven places.
    std::u32string reference = U"x" + std::u32string(10000, U'a') + U"\n";
    for (int i = 0; i < 3000; ++i) reference += U"line " + std::u32string(i % 7, U'b') + U"\n";
    tracked_text t(reference);
    t.replace(0, 1, U"y\nz");
    int64_t const second_line = static_cast<int64_t>(t.text.find(U'\n', 3)) + 1;
    // The 40 characters kept are five whole lines, 6 + 7 + 8 + 9 + 10, which stand between the two
    // edits so that they form two hunks.
    t.erase(static_cast<uint64_t>(second_line) + 40, 15000);
    auto storage = toy_storage::fresh_storage(toy.handle, t.text);
    SelectionSet const hunks = change_hunks(*storage, t.tracker, {0, storage->size()});
    // Both hunks span several slices.
    ASSERT_EQ(hunks.size(), 2u);
    for (SelectionRegion const& h : hunks) {
        hunk_old_text const old = old_text_of_hunk(*storage, t.tracker, h);
        EXPECT_GT(old.text.size(), 10000u);
        EXPECT_EQ(old.line_breaks, line_breaks_of(old.text)) << h.begin() << "," << h.end();
    }
}

TEST_F(inline_diff_parts_test, LexedOldTextMarksExactlyTheDeletedCharacters) {
    for_each_random_hunk(4242, toy_storage::property_iterations(300), 8,
                         [](tracked_text const&, TokenStorage* storage, SelectionRegion h, hunk_old_text const& old) {
        std::vector<bool> deleted(old.text.size(), false);
        for (SelectionRegion const& d : old.deleted)
            for (int64_t i = d.begin(); i < d.end(); ++i) deleted[static_cast<size_t>(i)] = true;
        SP<old_text_tokens> const lexed =
            lex_old_text(storage, old.text, old.line_breaks, old.deleted, line_start(*storage, h.end()));
        lexed->lex_all();
        u32substring const text = lexed->text();
        std::vector<styled_token> const& tokens = lexed->tokens();
        // In order, covering the old text, each token wholly deleted or
        // wholly kept, and styled so.
        int64_t at = 0;
        for (styled_token const& token : tokens) {
            // Tokens point into the text that lexed returns, so pointer differences give their
            // positions.
            int64_t const begin = token.text.begin - text.begin;
            // Each token has to start where the last one ended, so no character is missed or
            // covered twice. A failed ASSERT leaves just this call, and the next hunk is still
            // checked.
            ASSERT_EQ(begin, at);
            ASSERT_LT(begin, static_cast<int64_t>(token.text.end - text.begin));
            at = token.text.end - text.begin;
            bool const first = deleted[static_cast<size_t>(begin)];
            for (int64_t i = begin; i < at; ++i) ASSERT_EQ(deleted[static_cast<size_t>(i)], first) << i;
            ASSERT_NE(token.scope, nullptr);
            std::string const scope = token.scope->text().str();
            EXPECT_EQ(scope.ends_with("diff.deleted.char.inline"), first) << scope;
            EXPECT_NE(scope.find("diff.deleted.inline"), std::string::npos) << scope;
        }
        EXPECT_EQ(at, static_cast<int64_t>(old.text.size()));
    });
}

// In a syntax without rules, the old text is cut as a storage of the same
// syntax cuts that text when it is inserted, line by line, and further at
// the edges of the deleted characters.
TEST_F(inline_diff_parts_test, PlainOldTextIsCutAsAStorageCutsIt) {
    SP<SyntaxHandle> plain(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
    static char const* const parts[] = {"word", " ",   "  ", "\t", "\n", "\n\n", "(", ")", "a.b", "x:y", "[w]",
                                        "</t>", "\u00e9t\u00e9", "\u4e2d", "-", "_", "1.5", "/"};
    std::mt19937 rng(515);
    for (int round = 0; round < toy_storage::property_iterations(300); ++round) {
        std::string text8;
        int const count = static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i) text8 += parts[rng() % std::size(parts)];
        // Now and then a word longer than a token may be.
        if (rng() % 8 == 0) text8.insert(rng() % (text8.size() + 1), std::string(200 + rng() % 400, 'z'));
        if (text8.empty()) continue;
        std::u32string const text = toy_storage::u32(text8.c_str());
        std::vector<SelectionRegion> deleted;
        for (int64_t at = 0; at < static_cast<int64_t>(text.size());) {
            int64_t const begin = at + static_cast<int64_t>(rng() % 12);
            int64_t const end = std::min<int64_t>(begin + 1 + static_cast<int64_t>(rng() % 12), text.size());
            if (begin >= end) break;
            deleted.push_back({begin, end});
            // Skipping one character keeps the regions apart: after one that ends at 5, the next
            // starts at 6 or later. Touching regions would share an edge and put the same cut into
            // the expected list twice.
            at = end + 1;
        }
        SCOPED_TRACE("text " + shown(text) + ", " + std::to_string(deleted.size()) + " deleted regions");

        // Here the text lies behind kept LF, which is five characters long, and the 5 passed to
        // lex_old_text is the line start where it begins.
        auto const current = toy_storage::fresh_storage(plain, U"kept\n" + text);
        SP<old_text_tokens> const lexed = lex_old_text(current.get(), text, line_breaks_of(text), deleted, 5);
        lexed->lex_all();

        auto const alone = toy_storage::fresh_storage(plain, text);
        std::vector<TokenRun const*> runs;
        alone->all_runs(&runs);
        std::vector<std::string> want;
        int64_t at = 0;
        for (TokenRun const* run : runs) {
            int64_t const end = at + run->length;
            // A run may have no scope, and a scope's text may end in spaces. Both are brought to
            // one form, so that the joined name has one space between its parts and none in front.
            std::string base = run->scope ? run->scope->text().str() : "";
            while (!base.empty() && base.back() == ' ') base.pop_back();
            if (!base.empty()) base += ' ';
            // The edges of deleted regions inside the run cut it.
            std::vector<int64_t> cuts{at, end};
            // Just the edges strictly inside the run are added, since its own ends are there
            // already. A run from 3 to 8 with a deletion (5, 8) gets the cuts 3, 5 and 8, and so
            // the pieces 3-5 and 5-8.
            for (SelectionRegion const& d : deleted)
                for (int64_t edge : {d.begin(), d.end()})
                    if (at < edge && edge < end) cuts.push_back(edge);
            std::sort(cuts.begin(), cuts.end());
            for (size_t i = 0; i + 1 < cuts.size(); ++i) {
                int64_t const piece = cuts[i];
                // As the run is cut at the edges of the deletions, a piece is gone as a whole or
                // not at all, and its first character decides.
                bool const gone = std::any_of(deleted.begin(), deleted.end(), [piece](SelectionRegion const& d) {
                    return d.begin() <= piece && piece < d.end();
                });
                std::string const scope =
                    base + (gone ? "diff.deleted.inline diff.deleted.char.inline" : "diff.deleted.inline");
                want.push_back(std::to_string(cuts[i]) + "-" + std::to_string(cuts[i + 1]) + " " + scope);
            }
            at = end;
        }
        auto listed = [](old_text_tokens const& lexed) {
            std::vector<std::string> out;
            for (styled_token const& token : lexed.tokens()) {
                std::string const scope = token.scope ? token.scope->text().str() : "(none)";
                int64_t const begin = token.text.begin - lexed.text().begin;
                int64_t const end = token.text.end - lexed.text().begin;
                out.push_back(std::to_string(begin) + "-" + std::to_string(end) + " " + scope);
            }
            return out;
        };
        ASSERT_EQ(listed(*lexed), want);
        EXPECT_EQ(lexed->lexed_line_breaks(), std::count(text.begin(), text.end(), U'\n'));

        // Asked for a few lines at a time, it cuts them the same.
        SP<old_text_tokens> const stepped = lex_old_text(current.get(), text, line_breaks_of(text), deleted, 5);
        // Each call asks for 1 to 3 line breaks more than are lexed so far. The text's size bounds
        // the number of steps, so a lexer that makes no progress ends in the failed comparison
        // below and not in an endless loop.
        for (size_t step = 0; step <= text.size() && !stepped->complete(); ++step)
            stepped->lex_line_breaks(stepped->lexed_line_breaks() + 1 + static_cast<int64_t>(rng() % 3));
        EXPECT_EQ(listed(*stepped), want);
    }
}

TEST(inline_diff_parts, TrimmingTheNewlineNextToDeletedLines) {
    // The record's second member lets a trailing newline go, the third a leading one. LF b loses
    // its first character, so (0, 2) becomes (0, 1) in the shorter text. x LF loses its sole
    // deleted character, and the region disappears with it. ab has no newline to lose, and a lone
    // LF with both members set is taken once and leaves an empty text.
    struct trim_case {
        std::u32string text;
        std::vector<SelectionRegion> deleted;
        hunk_record record;
        std::u32string want;
        std::vector<SelectionRegion> want_deleted;
    };
    trim_case const cases[] = {
        {U"d4\n", {{0, 3}}, {1, true, false}, U"d4", {{0, 2}}},
        {U"\nb", {{0, 2}}, {1, false, true}, U"b", {{0, 1}}},
        {U"x\n", {{1, 2}}, {1, true, false}, U"x", {}},  // the deleted newline alone goes
        {U"ab\n", {{1, 2}}, {1, false, false}, U"ab\n", {{1, 2}}},
        {U"ab", {}, {1, true, true}, U"ab", {}},
        {U"\n", {{0, 1}}, {1, true, true}, U"", {}},
    };
    for (trim_case const& c : cases) {
        hunk_old_text old{c.text, {}, c.deleted, line_breaks_of(c.text)};
        trim_old_text(c.record, &old);
        EXPECT_EQ(shown(old.text), shown(c.want)) << shown(c.text);
        EXPECT_EQ(old.line_breaks, line_breaks_of(c.want)) << shown(c.text);
        EXPECT_EQ(old.deleted, c.want_deleted) << shown(c.text);
    }
}

TEST(inline_diff_parts, StyleRunsOfAHunk) {
    ScopeNameTable names;
    inline_diff_style_names const s{names.intern(substring("line")), names.intern(substring("char"))};
    struct style_case {
        SelectionRegion hunk;
        std::vector<SelectionRegion> inserted;
        std::vector<inline_diff_style_run> want;
    };
    // A run gives the position where it ends, and covers the text from the previous run's position
    // up to there. For the hunk (3, 6) with (4, 5) inserted that means no style up to 3, line from
    // 3 to 4, character from 4 to 5 and line from 5 to 6. An empty hunk just brings the run
    // without style up to its place.
    style_case const cases[] = {
        {{3, 6}, {{4, 5}}, {{3, nullptr}, {4, s.line}, {5, s.character}, {6, s.line}}},
        // Inserted text at the hunk's start and up to its end.
        {{3, 6}, {{3, 4}, {5, 6}}, {{3, nullptr}, {4, s.character}, {5, s.line}, {6, s.character}}},
        {{2, 2}, {}, {{2, nullptr}}},
        {{0, 4}, {}, {{0, nullptr}, {4, s.line}}},
    };
    for (style_case const& c : cases) {
        std::vector<inline_diff_style_run> runs;
        append_hunk_styles(c.hunk, c.inserted, s, &runs);
        EXPECT_EQ(runs, c.want) << c.hunk;
    }
}

TEST_F(inline_diff_parts_test, PlaceOfTheOldText) {
    auto storage = toy_storage::fresh_storage(toy.handle, toy_storage::u32("ab\ncd\nef"));
    struct place_case {
        SelectionRegion hunk;
        hunk_record record;
        int64_t position;
        int kind;
        int64_t row_start;
    };
    // In ab LF cd LF ef the lines start at 0, 3 and 6. The hunk (0, 3) takes in the first line
    // feed, so its old text goes to the end of the line after it, position 5 in the row that
    // starts at 3. The empty hunk (3, 3) with the record's second member set stays at its line's
    // start and has a layout kind of its own; the other cases lie at the end of a line.
    place_case const cases[] = {
        {{0, 2}, {1, false, false}, 2, 2, 0},
        {{0, 3}, {1, false, false}, 5, 2, 3},  // ends after a new line break
        {{3, 3}, {1, true, false}, 3, 3, 3},
        {{6, 8}, {1, false, false}, 8, 2, 6},
        {{2, 2}, {1, false, true}, 2, 2, 0},
    };
    for (place_case const& c : cases) {
        old_text_placement const p = place_old_text(*storage, c.hunk, c.record);
        EXPECT_EQ(p.position, c.position) << c.hunk;
        EXPECT_EQ(p.layout_kind, c.kind) << c.hunk;
        EXPECT_EQ(p.row_start, c.row_start) << c.hunk;
    }
}

}  // namespace
