#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>

#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/lexer/syntax_lexer.h"
#include "tandril/text/syntax/syntax_loader.h"

#include "tandril/text/lexer/plain_text_context.h"
#include "tests/tandril/text/token/storage/branching_lexer.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

using namespace toy_storage;
using branching_testing::branching_syntax;

namespace {

class lexing_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }

    std::unique_ptr<TokenStorage> build(std::u32string const& text) { return fresh_storage(toy.handle, text); }

    // The storage holds `text` with the runs a fresh lexing of it gives.
    void expect_lexed_as_fresh(TokenStorage* storage, std::u32string const& text) {
        storage->lex_up_to(storage->size());
        EXPECT_TRUE(storage->relex_points().empty());
        EXPECT_EQ(token_storage_check::check(*storage), "");
        EXPECT_EQ(utf8(token_storage_check::text_of(*storage)), utf8(text));
        auto fresh = build(text);
        EXPECT_EQ(runs_up_to(*storage, storage->size()), runs_up_to(*fresh, fresh->size()));
    }

    void random_edits(unsigned seed, int rounds, int pieces);

    toy_syntax toy;
    lexer_scratch scratch;
};

// Ten lines "line 0" .. "line 9", each ending in a line break.
std::u32string ten_lines() {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\n";
    return u32(text.c_str());
}

TEST_F(lexing_test, inserting_into_an_empty_storage_lexes_every_line_once) {
    unsigned long before = toy.lines();
    auto storage = build(ten_lines());
    EXPECT_EQ(toy.lines() - before, 10u);
    EXPECT_TRUE(storage->relex_points().empty());
    // Each line's first run stores the main context and the barrier.
    for (int64_t row = 0; row < 10; ++row) {
        RunPosition p = storage->locate(storage->text_point(row, 0, false));
        TokenRun const* run = p.block->runs[p.run];
        EXPECT_EQ(run->context(), toy.toy->main_context());
        EXPECT_TRUE(run->flags & run_resume_barrier);
    }
}

TEST_F(lexing_test, a_keystroke_lexes_its_line_and_leaves_one_point) {
    auto storage = build(ten_lines());
    int64_t const row3 = storage->text_point(3, 0, false);
    unsigned long before = toy.lines();
    std::u32string const z = U"Z";
    storage->insert(row3 + 2, u32substring(z), &scratch);
    EXPECT_EQ(toy.lines() - before, 1u);
    int64_t const row4 = storage->text_point(4, 0, false);
    EXPECT_EQ(storage->relex_points(), std::vector<int64_t>{row4});

    // Lexing up to the middle of row 7 lexes rows 3 to 7 (the point names
    // the line before it) and leaves the point at row 8.
    before = toy.lines();
    storage->lex_up_to(storage->text_point(7, 2, false));
    EXPECT_EQ(toy.lines() - before, 5u);
    EXPECT_EQ(storage->relex_points(), std::vector<int64_t>{storage->text_point(8, 0, false)});

    // Asking again for less lexes nothing.
    before = toy.lines();
    storage->lex_up_to(storage->text_point(6, 0, false));
    EXPECT_EQ(toy.lines() - before, 0u);
}

TEST_F(lexing_test, nothing_is_lexed_when_nothing_is_pending) {
    auto storage = build(ten_lines());
    unsigned long before = toy.lines();
    storage->lex_up_to(storage->size());
    EXPECT_EQ(storage->context_at(storage->text_point(5, 0, false)), toy.toy->main_context());
    EXPECT_EQ(toy.lines() - before, 0u);
}

TEST_F(lexing_test, points_beyond_the_target_are_left_alone) {
    auto storage = build(ten_lines());
    std::u32string const z = U"Z";
    storage->insert(storage->text_point(6, 1, false), u32substring(z), &scratch);
    std::vector<int64_t> const points = storage->relex_points();
    unsigned long before = toy.lines();
    storage->lex_up_to(storage->text_point(2, 0, false));
    EXPECT_EQ(toy.lines() - before, 0u);
    EXPECT_EQ(storage->relex_points(), points);
}

TEST_F(lexing_test, opening_a_comment_changes_later_lines_only_when_asked) {
    std::u32string text = ten_lines();
    auto storage = build(text);
    std::u32string const open = U"/*";
    int64_t const at = storage->text_point(2, 0, false);
    storage->insert(at, u32substring(open), &scratch);
    text.insert(static_cast<size_t>(at), open);
    // Row 3 still holds its old tokens until a reader asks.
    int64_t const row5 = storage->text_point(5, 0, false);
    RunPosition p = storage->locate(row5);
    EXPECT_EQ(p.block->runs[p.run]->scope, toy.toy->word_scope);
    // The public context lookup lexes first.
    EXPECT_EQ(storage->context_at(row5), toy.toy->comment_context());
    p = storage->locate(row5);
    EXPECT_EQ(p.block->runs[p.run]->scope, toy.toy->comment_scope);
    expect_lexed_as_fresh(storage.get(), text);
}

TEST_F(lexing_test, replacing_lines_drops_inner_points_and_moves_later_ones) {
    std::u32string text = ten_lines();
    auto storage = build(text);
    std::u32string const z = U"Z";
    // Points at the starts of rows 3 and 8.
    storage->insert(storage->text_point(7, 1, false), u32substring(z), &scratch);
    storage->insert(storage->text_point(2, 1, false), u32substring(z), &scratch);
    text = storage->text();
    int64_t const row3 = storage->text_point(3, 0, false);
    int64_t const row8 = storage->text_point(8, 0, false);
    ASSERT_EQ(storage->relex_points(), (std::vector<int64_t>{row3, row8}));

    // Rows 1 to 4 become one short line: the point at row 3 goes, the one
    // at row 8 moves back by the change in length.
    int64_t const s = storage->text_point(1, 2, false);
    int64_t const e = storage->text_point(4, 3, false);
    std::u32string const by = U"**";
    unsigned long before = toy.lines();
    storage->replace(SelectionRegion(e, s), u32substring(by), &scratch);
    text.replace(static_cast<size_t>(s), static_cast<size_t>(e - s), by);
    EXPECT_EQ(toy.lines() - before, 1u);
    int64_t const moved = row8 - (e - s) + static_cast<int64_t>(by.size());
    EXPECT_EQ(storage->relex_points(), (std::vector<int64_t>{storage->text_point(2, 0, false), moved}));
    expect_lexed_as_fresh(storage.get(), text);
}

TEST_F(lexing_test, edits_outside_the_text_change_nothing) {
    std::u32string const text = ten_lines();
    auto storage = build(text);
    std::u32string const z = U"Z";
    unsigned long before = toy.lines();
    storage->insert(-1, u32substring(z), &scratch);
    storage->insert(storage->size() + 1, u32substring(z), &scratch);
    storage->insert(3, u32substring(), &scratch);
    storage->erase(SelectionRegion(4, 4), &scratch);
    EXPECT_EQ(toy.lines() - before, 0u);
    EXPECT_TRUE(storage->relex_points().empty());
    EXPECT_EQ(utf8(storage->text()), utf8(text));
    // A region reaching past the end is clamped.
    storage->erase(SelectionRegion(storage->size() + 50, storage->size() - 3), &scratch);
    expect_lexed_as_fresh(storage.get(), text.substr(0, text.size() - 3));
}

TEST_F(lexing_test, appending_to_a_long_last_line_gives_plain_tokens) {
    std::u32string text = U"/* open\n" + std::u32string(20000, U'a');
    auto storage = build(text);
    unsigned long before = toy.lines();
    std::u32string const more = U"bbb";
    storage->insert(storage->size(), u32substring(more), &scratch);
    EXPECT_EQ(toy.lines() - before, 0u);
    std::vector<TokenRun const*> runs;
    storage->all_runs(&runs);
    TokenRun const* last = runs.back();
    EXPECT_EQ(utf8(std::u32string(last->text().begin, last->text().end)).substr(last->length - 3), "bbb");
    EXPECT_EQ(last->context(), nullptr);
    EXPECT_EQ(last->scope, toy.toy->main_context()->content_scope);
    EXPECT_EQ(storage->size(), static_cast<int64_t>(text.size() + 3));
}

TEST_F(lexing_test, a_syntax_without_rules_lexes_as_plain_text) {
    SP<SyntaxHandle> plain(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
    TokenStorage storage(plain);
    std::u32string const text = U"one /* two\nthree";
    storage.insert(0, u32substring(text), &scratch);
    std::vector<TokenRun const*> runs;
    storage.all_runs(&runs);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front()->context(), plain_text_context());
    for (TokenRun const* run : runs) EXPECT_EQ(run->scope, plain_text_context()->content_scope);
    EXPECT_EQ(storage.context_at(7), plain_text_context());
}

// Plain tokens depend on their line alone: keystrokes far apart in plain
// text leave nothing to lex again, so the next one does not lex the lines
// between them.
TEST_F(lexing_test, keystrokes_in_plain_text_leave_no_lines_to_lex_again) {
    SP<SyntaxHandle> plain(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
    std::u32string text;
    for (int row = 0; row < 3000; ++row) text += U"word (tag) \"v\" word\n";
    auto storage = fresh_storage(plain, text);
    for (int64_t row : {10, 2900, 1500, 20}) {
        int64_t const at = storage->text_point(row, 2, true);
        storage->insert(at, u32substring(std::u32string(U"x\ny")), &scratch);
        EXPECT_TRUE(storage->relex_points().empty()) << "row " << row;
        storage->erase(SelectionRegion(at, at + 2), &scratch);
        EXPECT_TRUE(storage->relex_points().empty()) << "row " << row;
    }
    EXPECT_EQ(token_storage_check::check(*storage), "");
    auto fresh = fresh_storage(plain, storage->text());
    EXPECT_EQ(runs_up_to(*storage, storage->size()), runs_up_to(*fresh, fresh->size()));
}

// A syntax without branch points has no failures to match at an edit, so
// the lines left to lex again by one keystroke wait for a reader rather
// than being lexed by the next keystroke far below.
TEST_F(lexing_test, a_keystroke_far_below_another_lexes_only_its_own_line) {
    std::u32string text;
    for (int row = 0; row < 3000; ++row) text += U"word /* c */ \"s\" word\n";
    auto storage = build(text);
    int64_t const near = storage->text_point(10, 2, true);
    storage->insert(near, u32substring(std::u32string(U"x")), &scratch);
    text.insert(static_cast<size_t>(near), U"x");
    ASSERT_FALSE(storage->relex_points().empty());
    unsigned long const before = toy.lines();
    int64_t const far = storage->text_point(2900, 2, true);
    storage->insert(far, u32substring(std::u32string(U"y")), &scratch);
    text.insert(static_cast<size_t>(far), U"y");
    EXPECT_LE(toy.lines() - before, 2u);
    expect_lexed_as_fresh(storage.get(), text);
}

// Random text of the pieces that decide where plain tokens end: blanks
// joining a word or standing alone, tabs, brackets between word characters
// or not, words longer than a run or one short of its limit, characters
// above ASCII, line breaks and empty lines.
std::u32string random_plain_text(std::mt19937& rng, int pieces) {
    static std::u32string const parts[] = {U"ab",
                                           U"x",
                                           U" ",
                                           U"  ",
                                           U"\t",
                                           U"\n",
                                           U"(",
                                           U")",
                                           U"/",
                                           U"<",
                                           U"]",
                                           U"é",
                                           U"9",
                                           U"-",
                                           U"\t ",
                                           U"\n\n",
                                           U"a(b",
                                           U"y ",
                                           std::u32string(254, U'q'),
                                           std::u32string(300, U'z')};
    std::u32string text;
    for (int i = 0; i < pieces; ++i) text += parts[rng() % std::size(parts)];
    return text;
}

// A phantom the storage without a layout never measures.
struct no_size_phantom : PhantomObject {
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {0, 0}; }
    bool size_changed() override { return false; }
};

// An edit inside a line of plain text lexes only from the token before it;
// the runs, their trailing-blank bits and stored contexts included, are
// what a fresh lexing of the whole text gives after every step. Some rounds
// have lines longer than a walk from the edit to the line's start. In the
// typing rounds each edit lies near the one before, mostly in its line, as
// keystrokes do, with line breaks and phantoms coming between.
TEST_F(lexing_test, random_edits_in_plain_text_match_a_fresh_lexing) {
    // The built-in plain context, and a loaded plain syntax's own one.
    SyntaxLoader loader;
    SP<SyntaxHandle> const syntaxes[] = {
        SP<SyntaxHandle>(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text")),
        loader.default_syntax()};
    std::mt19937 rng(20261227);
    uint64_t next_phantom_id = 0;
    for (bool const typing : {false, true}) {
        for (SP<SyntaxHandle> const& plain : syntaxes) {
            for (int round = 0; round < property_iterations(60); ++round) {
                bool const long_lines = round % 4 == 3;
                std::u32string text = random_plain_text(rng, 1 + static_cast<int>(rng() % (long_lines ? 1000 : 40)));
                if (long_lines) {
                    std::erase(text, U'\n');
                    text = U"a\n" + text + U"\nb " + text;
                }
                auto storage = fresh_storage(plain, text);
                int64_t last_edit = static_cast<int64_t>(text.size()) / 2;
                for (int step = 0; step < 40; ++step) {
                    int64_t const n = static_cast<int64_t>(text.size());
                    int64_t a = n ? static_cast<int64_t>(rng() % (n + 1)) : 0;
                    if (typing) a = std::clamp<int64_t>(last_edit + static_cast<int64_t>(rng() % 7) - 3, 0, n);
                    int64_t const b = std::min<int64_t>(n, a + static_cast<int64_t>(rng() % 6));
                    std::u32string const piece = random_plain_text(rng, static_cast<int>(rng() % 3));
                    if (rng() % 2) {
                        storage->insert(a, u32substring(piece), &scratch);
                        text.insert(static_cast<size_t>(a), piece);
                    } else {
                        storage->replace(SelectionRegion(a, b), u32substring(piece), &scratch);
                        text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), piece);
                    }
                    last_edit = a + static_cast<int64_t>(piece.size());
                    // Phantoms come at random places and go at random times;
                    // once none is left the runs are a fresh lexing's again.
                    if (rng() % 3 == 0) {
                        int64_t const m = static_cast<int64_t>(text.size());
                        int64_t const at = m ? static_cast<int64_t>(rng() % (m + 1)) : 0;
                        SelectionRegion const region(at, std::min<int64_t>(m, at + static_cast<int64_t>(rng() % 3)));
                        storage->add_phantom(rng() % 2, next_phantom_id++, region,
                                             SP<PhantomObject>(new no_size_phantom), static_cast<uint8_t>(rng() % 3));
                    }
                    if (rng() % 4 == 0) storage->erase_phantoms(rng() % 2);
                    ASSERT_EQ(token_storage_check::check(*storage), "") << "round " << round << " step " << step;
                    if (!storage->phantom_entries().empty()) continue;
                    auto fresh = fresh_storage(plain, text);
                    ASSERT_EQ(runs_up_to(*storage, storage->size()), runs_up_to(*fresh, fresh->size()))
                        << "round " << round << " step " << step;
                }
            }
        }
    }
}

TEST_F(lexing_test, changing_the_syntax_lexes_everything_again) {
    std::u32string const text = U"a /* b\nc */ d\n";
    auto storage = build(text);
    unsigned long before = toy.lines();
    storage->set_syntax(toy.handle);
    EXPECT_EQ(toy.lines() - before, 0u);

    SP<SyntaxHandle> plain(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
    storage->set_syntax(plain);
    EXPECT_EQ(utf8(storage->text()), utf8(text));
    std::vector<TokenRun const*> runs;
    storage->all_runs(&runs);
    for (TokenRun const* run : runs) EXPECT_EQ(run->scope, plain_text_context()->content_scope);

    storage->set_syntax(toy.handle);
    expect_lexed_as_fresh(storage.get(), text);

    TokenStorage empty(toy.handle);
    empty.set_syntax(plain);
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(empty.syntax_handle(), plain.get());
}

TEST_F(lexing_test, erasing_everything_and_typing_again_starts_from_the_main_context) {
    auto storage = build(U"/* a\nb */ \"c\n");
    storage->erase(SelectionRegion(0, storage->size()), &scratch);
    EXPECT_EQ(storage->size(), 0);
    EXPECT_EQ(token_storage_check::check(*storage), "");
    std::u32string const text = U"d /* e\nf";
    storage->insert(0, u32substring(text), &scratch);
    expect_lexed_as_fresh(storage.get(), text);
}

// Runs stored while a branch was open may still change: an edit after them
// walks back over them and leaves a point that lexes their line again.
TEST_F(lexing_test, an_edit_after_provisional_runs_lexes_them_again) {
    TokenStorage storage(toy.handle);
    std::u32string const a = U"aa", b = U"bb", c = U"cc", d = U"dd", brk = U"\n";
    auto token = [&](std::u32string const& text, bool provisional, bool first_of_line) {
        LexedToken t;
        t.characters = u32substring(text);
        t.scope = toy.toy->word_scope;
        t.provisional = provisional;
        if (first_of_line) {
            t.context = toy.toy->main_context();
            t.resume_barrier = 1;
        }
        return t;
    };
    std::vector<LexedToken> const tokens = {token(a, false, true), token(brk, false, false),
                                            token(b, true, true),  token(brk, true, false),
                                            token(c, false, true), token(brk, false, false),
                                            token(d, false, true), token(brk, false, false)};
    storage.add_tokens(storage.blocks().first, 0, tokens.data(), tokens.size());
    std::u32string const z = U"Z";
    unsigned long before = toy.lines();
    storage.insert(7, u32substring(z), &scratch);
    EXPECT_EQ(toy.lines() - before, 1u);
    // The point at 6 names the provisional line 3..6; the one at 10 the
    // line after the edit.
    EXPECT_EQ(storage.relex_points(), (std::vector<int64_t>{6, 10}));
    // Lexing everything lexes the provisional line, the edited one and the
    // last one.
    before = toy.lines();
    storage.lex_up_to(storage.size());
    EXPECT_EQ(toy.lines() - before, 3u);
    EXPECT_TRUE(storage.relex_points().empty());
    expect_lexed_as_fresh(&storage, U"aa\nbb\ncZc\ndd\n");
}

// A text fed back in several pieces lexes as the whole text does.
TEST_F(lexing_test, lexing_a_large_text_again_matches_a_fresh_lexing) {
    std::mt19937 rng(99);
    std::u32string const text = random_toy_text(rng, 200000);
    ASSERT_GT(text.size(), 2u * 131072u);
    SP<SyntaxHandle> plain(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
    TokenStorage storage(plain);
    storage.insert(0, u32substring(text), &scratch);
    storage.set_syntax(toy.handle);
    expect_lexed_as_fresh(&storage, text);
}

// Random edits on text with comments and strings across lines, with partial
// lexing between them: every run that ends before a lexed position, and
// after lexing everything every run, is what a fresh lexing of the text
// gives.
void lexing_test::random_edits(unsigned seed, int rounds, int pieces) {
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        std::u32string text = random_toy_text(rng, 1 + static_cast<int>(rng() % pieces));
        auto storage = build(text);
        for (int step = 0; step < 12; ++step) {
            int64_t const n = static_cast<int64_t>(text.size());
            int64_t const a = n ? static_cast<int64_t>(rng() % (n + 1)) : 0;
            int64_t const b = std::min<int64_t>(n, a + static_cast<int64_t>(rng() % 12));
            std::u32string const piece = random_toy_text(rng, static_cast<int>(rng() % 4));
            switch (rng() % 3) {
            case 0:
                storage->insert(a, u32substring(piece), &scratch);
                text.insert(static_cast<size_t>(a), piece);
                break;
            case 1:
                storage->erase(SelectionRegion(b, a), &scratch);
                text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
                break;
            default:
                storage->replace(SelectionRegion(a, b), u32substring(piece), &scratch);
                text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), piece);
                break;
            }
            ASSERT_EQ(utf8(storage->text()), utf8(text)) << "round " << round << " step " << step;
            ASSERT_EQ(token_storage_check::check(*storage), "") << "round " << round << " step " << step;
            if (rng() % 3 == 0) {
                int64_t const t = static_cast<int64_t>(rng() % (text.size() + 1));
                storage->lex_up_to(t);
                auto fresh = build(text);
                ASSERT_EQ(runs_up_to(*storage, t), runs_up_to(*fresh, t)) << "round " << round << " step " << step;
            }
        }
        expect_lexed_as_fresh(storage.get(), text);
        if (HasFailure()) return;
    }
}

TEST_F(lexing_test, random_edits_match_a_fresh_lexing) { random_edits(20261221, property_iterations(120), 60); }

// Lines of more runs than an edit walks to find the line's ends, and lines
// spread over several blocks: typing and erasing at their start, middle and
// end gives what a fresh lexing of the new text gives.
TEST_F(lexing_test, edits_in_lines_of_many_runs_match_a_fresh_lexing) {
    struct line_case {
        char const* name;
        int words;  // "ab " pieces on the long line, which opens a comment
    };
    for (line_case const c : {line_case{"a few runs", 5}, line_case{"more runs than the walk", 300},
                              line_case{"more runs than a block", 2000}}) {
        SCOPED_TRACE(c.name);
        // Lexed from anywhere but its start, the line would not be a
        // comment.
        std::u32string long_line = U"/*";
        for (int i = 0; i < c.words; ++i) long_line += U"ab ";
        std::u32string text = U"first\n" + long_line + U"\n/* c */ last\n" + long_line;
        auto storage = build(text);
        int64_t const second = 6;
        int64_t const length = static_cast<int64_t>(long_line.size());
        for (int64_t at : {second, second + length / 2, second + length, static_cast<int64_t>(text.size()) - 1,
                           static_cast<int64_t>(text.size())}) {
            SCOPED_TRACE(at);
            storage->insert(at, u32substring(U"\""), &scratch);
            text.insert(static_cast<size_t>(at), U"\"");
            ASSERT_EQ(token_storage_check::check(*storage), "");
            expect_lexed_as_fresh(storage.get(), text);
            storage->erase(SelectionRegion(at, at + 1), &scratch);
            text.erase(static_cast<size_t>(at), 1);
            expect_lexed_as_fresh(storage.get(), text);
            if (HasFailure()) return;
        }
    }
}

// Texts of several blocks, so that edits and re-lexing cross block ends.
TEST_F(lexing_test, random_edits_across_blocks_match_a_fresh_lexing) {
    std::mt19937 rng(7);
    ASSERT_GT(build(random_toy_text(rng, 1500))->blocks().block_count, 2u);
    random_edits(4242, std::max(1, property_iterations(120) / 20), 3000);
}

// Keystrokes as typing makes them: a few characters typed at one place and
// erased again, then at another, in texts of several blocks. A line lexed
// again whose runs stay in one block is replaced in place, from the place
// the last keystroke left; lines at block ends, lines of many runs, typed
// quotes and comment marks that change the contexts after them mid-line,
// and re-lex points left near the edits by partial lexing all come by.
// Every step holds the text and passes the checker, and the runs before a
// lexed position are a fresh lexing's.
TEST_F(lexing_test, keystrokes_typed_and_erased_match_a_fresh_lexing) {
    struct keystroke_case {
        char const* name;
        int pieces;          // of random_toy_text
        char const* typed;   // characters typed, one at a time
    };
    keystroke_case const cases[] = {
        {"words in short lines", 3000, "xa b"},
        {"context marks", 3000, "\"/*x"},
        {"line breaks typed", 1500, "x\n "},
        {"one block", 40, "\"*/x"},
    };
    for (keystroke_case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(99);
        std::u32string text = random_toy_text(rng, c.pieces);
        auto storage = build(text);
        std::u32string const typed = u32(c.typed);
        for (int place = 0; place < property_iterations(60); ++place) {
            int64_t at = static_cast<int64_t>(rng() % (text.size() + 1));
            int const keystrokes = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < 2 * keystrokes; ++k) {
                if (k < keystrokes) {
                    std::u32string const one(1, typed[rng() % typed.size()]);
                    storage->insert(at, u32substring(one), &scratch);
                    text.insert(static_cast<size_t>(at), one);
                    ++at;
                } else if (at > 0 && rng() % 4 != 0) {
                    storage->erase(SelectionRegion(at - 1, at), &scratch);
                    text.erase(static_cast<size_t>(at - 1), 1);
                    --at;
                }
                ASSERT_EQ(token_storage_check::check(*storage), "") << "place " << place << " keystroke " << k;
            }
            ASSERT_EQ(utf8(storage->text()), utf8(text)) << "place " << place;
            if (rng() % 3 == 0) {
                int64_t const t = static_cast<int64_t>(rng() % (text.size() + 1));
                storage->lex_up_to(t);
                auto fresh = build(text);
                ASSERT_EQ(runs_up_to(*storage, t), runs_up_to(*fresh, t)) << "place " << place;
            }
        }
        expect_lexed_as_fresh(storage.get(), text);
        if (HasFailure()) return;
    }
}

std::vector<ScopeName const*> scopes_of_row(TokenStorage& storage, int64_t row) {
    std::vector<ScopeName const*> scopes;
    int64_t const end = storage.text_point(row + 1, 0, false);
    for (int64_t at = storage.text_point(row, 0, false); at < end;) {
        RunPosition p = storage.locate(at);
        TokenRun const* run = p.block->runs[p.run];
        scopes.push_back(run->scope);
        at += run->length - p.offset;
    }
    return scopes;
}

TEST_F(lexing_test, a_failed_branch_lexes_its_line_again_with_the_next_alternative) {
    branching_syntax branch(false);
    TokenStorage storage(branch.handle);
    std::u32string const text = U"x\na?b!c\ny?z\n";
    storage.insert(0, u32substring(text), &scratch);
    EXPECT_EQ(token_storage_check::check(storage), "");
    EXPECT_EQ(utf8(storage.text()), utf8(text));
    for (ScopeName const* scope : scopes_of_row(storage, 1)) EXPECT_EQ(scope, branch.lexer->second);
    for (ScopeName const* scope : scopes_of_row(storage, 2)) EXPECT_EQ(scope, branch.lexer->first);
    storage.lex_up_to(storage.size());
    EXPECT_TRUE(storage.relex_points().empty());
}

// A branch that fails whatever is tried must not keep lexing from running
// to an end: edits and lex_up_to return, and the text is kept.
TEST_F(lexing_test, a_branch_that_always_fails_ends_lexing) {
    branching_syntax branch(true);
    TokenStorage storage(branch.handle);
    std::u32string text = U"x\na?b\ny\nz\n";
    storage.insert(0, u32substring(text), &scratch);
    std::u32string const typed = U"w";
    storage.insert(4, u32substring(typed), &scratch);
    text.insert(4, typed);
    storage.lex_up_to(storage.size());
    storage.erase(SelectionRegion(0, 2), &scratch);
    text.erase(0, 2);
    storage.lex_up_to(storage.size());
    EXPECT_EQ(token_storage_check::check(storage), "");
    EXPECT_EQ(utf8(storage.text()), utf8(text));
}

// The fixture again, under the name that labels its tests as threaded.
using lexing_threads = lexing_test;

// Two threads lex two storages that share one syntax: every lexer call
// holds the syntax's mutex, so the shared compiled syntax is never used by
// both at once.
TEST_F(lexing_threads, two_threads_share_one_syntax) {
    auto work = [this](unsigned seed, std::u32string* result, std::unique_ptr<TokenStorage>* out) {
        std::mt19937 rng(seed);
        lexer_scratch own;
        std::u32string text = random_toy_text(rng, 200);
        auto storage = std::make_unique<TokenStorage>(toy.handle);
        storage->insert(0, u32substring(text), &own);
        for (int step = 0; step < 300; ++step) {
            std::u32string const piece = random_toy_text(rng, 1);
            int64_t const at = static_cast<int64_t>(rng() % (text.size() + 1));
            storage->insert(at, u32substring(piece), &own);
            text.insert(static_cast<size_t>(at), piece);
            if (step % 7 == 0) storage->lex_up_to(static_cast<int64_t>(rng() % (text.size() + 1)));
        }
        storage->lex_up_to(storage->size());
        *result = text;
        *out = std::move(storage);
    };
    std::u32string text_a, text_b;
    std::unique_ptr<TokenStorage> a, b;
    std::thread first(work, 1u, &text_a, &a);
    std::thread second(work, 2u, &text_b, &b);
    first.join();
    second.join();
    expect_lexed_as_fresh(a.get(), text_a);
    expect_lexed_as_fresh(b.get(), text_b);
}

}  // namespace
