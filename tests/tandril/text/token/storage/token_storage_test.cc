// The block tree's shapes, run interning and the documented lookups of the
// token storage on small texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/log.h"
#include "tandril/text/lexer/lexer_scratch.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

using token_storage_check::check;
using token_storage_check::text_of;

// Builds token storages from known runs, edits and queries them, and compares the results with
// plain strings, hand-worked positions, Python's encoders or a second storage. The fixture's
// helpers put one character in each run, so in their texts a run's index counted from the start
// equals its character position; the arithmetic in the tests rests on that. An edit is usually
// followed by check, which returns an empty string when the block tree keeps its rules. Block
// shapes are read through the linked list of blocks, whose pointers the tests hold across edits.
// The cursor tests keep one storage that remembers its last lookup and one that is made to forget
// it.
class token_storage : public token_storage_check::storage_test {
protected:
    // n runs "0", "1", ... "9", "0", ... appended at the end.
    void append_digit_runs(TokenStorage* s, int n) {
        // Equal digits are interned to the same run, so any n of ten or more puts only ten
        // different pointers into this list.
        std::vector<TokenRun const*> runs;
        for (int i = 0; i < n; ++i) runs.push_back(s->make_run(token(std::u32string(1, U'0' + i % 10)), false));
        // The end of the text is found before the insertion. In an empty storage it is run 0 of
        // the root block, otherwise the index just past the last run, which insert_runs takes as
        // the place to append.
        RunPosition end = s->locate(s->size());
        s->insert_runs(end.block, end.run, runs);
    }

    std::vector<uint32_t> block_sizes(TokenStorage const& s) {
        std::vector<uint32_t> sizes;
        // Following next gives the blocks in text order, whatever shape the tree above them has.
        for (TokenBlock const* b = s.blocks().first; b; b = b->next) sizes.push_back(b->run_count);
        return sizes;
    }

    // A storage holding the text as one run per character.
    std::unique_ptr<TokenStorage> storage_of(std::u32string const& text) {
        std::vector<LexedToken> tokens;
        for (char32_t c : text) tokens.push_back(token(std::u32string(1, c)));
        return storage_with(tokens);
    }
};

TEST_F(token_storage, starts_with_one_empty_block) {
    TokenStorage s(syntax);
    token_block_tree const& tree = s.blocks();
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(tree.root->run_count, 0u);
    EXPECT_EQ(tree.root, tree.first);
    EXPECT_EQ(tree.root, tree.last);
    EXPECT_EQ(tree.root, tree.hint);
    EXPECT_EQ(s.locate(0), (RunPosition{tree.root, 0, 0}));
    EXPECT_EQ(s.total_code_units(), (code_unit_offsets{0, 0}));
    // With no text, any row, column or position asked for is clamped to the start instead of
    // failing.
    EXPECT_EQ(s.row_col(5), (row_column{0, 0}));
    EXPECT_EQ(s.text_point(3, 3, false), 0);
    EXPECT_EQ(check(s), "");
}

// Each corruption breaks one rule; the checker names it, and is content
// again once the corruption is undone.
TEST_F(token_storage, the_checker_names_the_broken_rule) {
    TokenStorage s(syntax);
    append_digit_runs(&s, 1000);
    ASSERT_EQ(s.size(), 1000);  // brings the count index up to date
    ASSERT_EQ(check_token_storage(s), "");
    // The tree and its index are only handed out as const, so the casts are what lets the test
    // damage them in place.
    token_block_tree& tree = const_cast<token_block_tree&>(s.blocks());
    auto* index_root = const_cast<count_index_node*>(tree.index.root_node());
    // A thousand runs make three blocks of 492, 492 and 16, so this block exists and has a run at
    // index 3 for the last case.
    TokenBlock* middle = tree.first->next;
    struct case_t {
        char const* broken;
        // The sign matters only where a case needs it: counts add d, the colour and the hint
        // choose a value by it, and the blank flag is toggled, so the same call both breaks and
        // restores it. The hint goes back to the first block, not to where it was, since the
        // checker accepts that as well.
        std::function<void(int)> corrupt;  // by +1, undone by -1
    };
    case_t const cases[] = {
        {"own counts differ from the runs", [&](int d) { middle->own.utf16 += d; }},
        {"red root", [&](int d) { tree.root->colour = d > 0 ? block_red : block_black; }},
        {"block count is wrong", [&](int d) { tree.block_count += d; }},
        {"count index slot differs from its blocks",
         [&](int d) { index_root->counts[column_line_breaks][0] += d; }},
        {"hint block is not in the tree", [&](int d) { tree.hint = d > 0 ? nullptr : tree.first; }},
        {"blank flag is wrong", [&](int) { const_cast<TokenRun*>(middle->runs[3])->flags ^= run_all_blank; }},
    };
    for (case_t const& c : cases) {
        c.corrupt(+1);
        EXPECT_EQ(check_token_storage(s), c.broken);
        c.corrupt(-1);
        EXPECT_EQ(check_token_storage(s), "") << c.broken;
    }
}

// Undo and lossy decodes leave code points that UTF-8 cannot hold in the
// text; the checker counts them as the storage does (one U+FFFD each).
TEST_F(token_storage, code_points_utf8_cannot_hold_pass_the_check) {
    TokenStorage s(syntax);
    lexer_scratch scratch;
    // 0xD800 and 0xDFFF are the first and last surrogates, and 0x110000 is one past the highest
    // code point. Each still counts as one character, which makes the size 6.
    std::u32string const text = {U'a', char32_t(0xD800), U'\n', char32_t(0x110000), char32_t(0xDFFF), U'b'};
    s.insert(0, u32substring(text), &scratch);
    ASSERT_EQ(s.size(), 6);
    EXPECT_EQ(check_token_storage(s), "");
}

#if CORVANE_DCHECKS
// The sanitizer builds check the storage after its edits.
TEST_F(token_storage, an_edit_on_a_broken_storage_stops_the_sanitizer_builds) {
    TokenStorage s(syntax);
    lexer_scratch scratch;
    s.insert(0, u32substring(U"one\ntwo"), &scratch);
    const_cast<TokenBlock*>(s.blocks().first)->own.utf8 += 1;
    EXPECT_DEATH(s.insert(2, u32substring(U"x"), &scratch), "own counts differ from the runs");
    // EXPECT_DEATH runs its statement in a child process, so in this one the "x" was never
    // inserted and the count is still one too high. This puts it right again.
    const_cast<TokenBlock*>(s.blocks().first)->own.utf8 -= 1;
}
#endif

TEST_F(token_storage, a_thousand_runs_fill_blocks_of_492_492_and_16) {
    TokenStorage s(syntax);
    append_digit_runs(&s, 1000);
    EXPECT_EQ(block_sizes(s), (std::vector<uint32_t>{492, 492, 16}));
    EXPECT_EQ(s.size(), 1000);
    EXPECT_EQ(s.interned_run_count(), 10u);
    // Position 493 is the second run of the second block, and 493 % 10 gives the digit 3, so the
    // lookup has to cross a block border.
    EXPECT_EQ(s.char_at(493), U'3');
    EXPECT_EQ(check(s), "");
}

// Inserting one run in the middle of a full block moves the runs after it:
// into the next block when they fit there, else into a new block.
TEST_F(token_storage, insert_into_a_full_block_moves_its_tail) {
    struct shape_case {
        uint32_t index;
        std::vector<uint32_t> sizes;
    };
    // With blocks of 492 and 400 runs, inserting at 400 moves 92 runs on, and 400 + 92 = 492 just
    // fits the next block. At 399 the tail is 93 runs, one too many, so it gets a block of its
    // own: 400, 93, 400. At 0 the whole block moves out and only the new run stays.
    for (shape_case const& c : {shape_case{0, {1, 492, 400}}, shape_case{246, {247, 246, 400}}, shape_case{400, {401, 492}},
                                shape_case{399, {400, 93, 400}},
                                shape_case{450, {451, 442}}}) {
        TokenStorage s(syntax);
        append_digit_runs(&s, 492);
        append_digit_runs(&s, 400);
        ASSERT_EQ(block_sizes(s), (std::vector<uint32_t>{492, 400}));
        std::u32string before = text_of(s);
        TokenRun const* x = s.make_run(token(U"xy"), false);
        RunPosition after = s.insert_runs(s.blocks().first, c.index, std::span(&x, 1));
        EXPECT_EQ(block_sizes(s), c.sizes) << "at " << c.index;
        // The returned place lies just after the new run, in the block that was inserted into,
        // even though the runs that followed have moved to another block.
        EXPECT_EQ(after, (RunPosition{s.blocks().first, c.index + 1, 0}));
        // The run index can serve as a string index here because each earlier run holds one
        // character; the inserted run itself holds two.
        EXPECT_EQ(text_of(s), before.insert(c.index, U"xy"));
        EXPECT_EQ(check(s), "");
    }
}

TEST_F(token_storage, equal_tokens_share_one_run) {
    TokenStorage s(syntax);
    // Only the addresses matter: they give two different context handles to compare, and the test
    // reads nothing through them.
    alignas(8) static char contexts[2];
    auto* context_a = reinterpret_cast<lexer_context>(&contexts[0]);
    auto* context_b = reinterpret_cast<lexer_context>(&contexts[1]);

    TokenRun const* a = s.make_run(token(U"int", keyword, context_a), false);
    EXPECT_EQ(s.interned_run_count(), 1u);
    EXPECT_EQ(s.make_run(token(U"int", keyword, context_a), false), a);
    EXPECT_EQ(s.interned_run_count(), 1u);
    EXPECT_EQ(a->context(), context_a);
    EXPECT_EQ(std::u32string(a->characters(), a->length), U"int");

    // Each differing part of the identity gives a run of its own.
    TokenRun const* other_context = s.make_run(token(U"int", keyword, context_b), false);
    TokenRun const* no_context = s.make_run(token(U"int", keyword), false);
    TokenRun const* other_scope = s.make_run(token(U"int", plain, context_a), false);
    TokenRun const* trailing = s.make_run(token(U"int", keyword, context_a), true);
    LexedToken provisional = token(U"int", keyword, context_a);
    provisional.provisional = 1;
    TokenRun const* provisional_run = s.make_run(provisional, false);
    LexedToken barrier = token(U"int", keyword, context_a);
    barrier.resume_barrier = 1;
    TokenRun const* barrier_run = s.make_run(barrier, false);
    TokenRun const* other_text = s.make_run(token(U"inu", keyword, context_a), false);
    std::vector<TokenRun const*> all = {a,         other_context,   no_context,  other_scope,
                                        trailing, provisional_run, barrier_run, other_text};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]) << i << " " << j;
    // Eight runs for nine calls so far: the repeated request for the first token added nothing to
    // the set.
    EXPECT_EQ(s.interned_run_count(), all.size());
    EXPECT_EQ(no_context->context(), nullptr);
    // The mask drops flags that are not part of a run's identity, such as the all-blank flag, so
    // that the comparison sees just the one that was asked for.
    EXPECT_EQ(trailing->flags & run_identity_flags, run_trailing_blank);
    EXPECT_EQ(provisional_run->flags & run_identity_flags, run_provisional);
    EXPECT_EQ(barrier_run->flags & run_identity_flags, run_resume_barrier);

    // The same run again, after the set has grown past several capacities.
    for (int i = 0; i < 200; ++i) s.make_run(token(std::u32string(1 + i % 7, U'a' + i % 26)), false);
    EXPECT_EQ(s.make_run(token(U"int", keyword, context_b), false), other_context);
}

TEST_F(token_storage, runs_record_blank_characters) {
    TokenStorage s(syntax);
    struct blank_case {
        std::u32string text;
        bool blank;
    };
    // A run with no characters counts as blank, while a line break and a no-break space do not;
    // only spaces and tabs make a run with text blank.
    for (blank_case const& c : {blank_case{U"", true}, blank_case{U" \t ", true}, blank_case{U"  x", false},
                                blank_case{U"\n", false}, blank_case{U"\u00a0", false}})
        EXPECT_EQ(bool(s.make_run(token(c.text), false)->flags & run_all_blank), c.blank);
}

TEST_F(token_storage, add_tokens_cuts_line_breaks_and_long_tokens_and_marks_trailing_blanks) {
    TokenStorage s(syntax);
    // A run holds at most 255 characters, so 600 are cut into 255, 255 and 90.
    std::u32string long_text(600, U'w');
    std::vector<LexedToken> tokens = {token(U"ab"), token(U"  "), token(U"\n"), token(U"cd\nef"),
                                      token(long_text), token(U"\t")};
    s.add_tokens(s.blocks().first, 0, tokens.data(), tokens.size());
    std::vector<TokenRun const*> runs;
    s.all_runs(&runs);
    std::vector<std::u32string> texts;
    // The mark is decided per run after cutting. The last 90 of the long token are marked because
    // only the tab follows them, while its first two parts are followed by more text and are not.
    std::vector<bool> trailing;
    for (TokenRun const* r : runs) {
        texts.emplace_back(r->characters(), r->length);
        trailing.push_back(r->flags & run_trailing_blank);
    }
    EXPECT_EQ(texts, (std::vector<std::u32string>{U"ab", U"  ", U"\n", U"cd", U"\n", U"ef", long_text.substr(0, 255),
                                                  long_text.substr(0, 255), std::u32string(90, U'w'), U"\t"}));
    // Only blanks follow "ab", "  " and "cd" on their lines; the tokens'
    // end counts as a line end.
    EXPECT_EQ(trailing, (std::vector<bool>{true, true, false, true, false, false, false, false, true, true}));
    EXPECT_EQ(s.size(), 2 + 2 + 1 + 5 + 600 + 1);
    EXPECT_EQ(s.line_break_count(), 2);
    EXPECT_EQ(check(s), "");
}

TEST_F(token_storage, a_line_break_is_a_run_of_its_own) {
    TokenStorage s(syntax, nullptr, 0);
    LexedToken t = token(U"a\n\nb");
    // The breaks are cut one by one, so two in a row stay two runs and the token gives "a", "\n",
    // "\n", "b".
    s.add_tokens(s.blocks().first, 0, &t, 1);
    std::vector<u32substring> texts;
    s.all_run_texts(&texts);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].str(), U"\n");
    EXPECT_EQ(texts[2].str(), U"\n");
}

TEST_F(token_storage, constructor_with_tokens_holds_their_text) {
    std::vector<LexedToken> tokens = {token(U"one"), token(U" "), token(U"\n"), token(U"two")};
    TokenStorage s(syntax, tokens.data(), tokens.size());
    EXPECT_EQ(text_of(s), U"one \ntwo");
    EXPECT_EQ(check(s), "");
}

TEST_F(token_storage, erasing_every_run_leaves_one_empty_block) {
    TokenStorage s(syntax);
    append_digit_runs(&s, 2000);
    // 2000 runs need four full blocks and a fifth with the remaining 32, so the erase has to
    // remove whole blocks and not just empty one.
    ASSERT_GT(s.blocks().block_count, 4u);
    RunPosition after = s.erase_runs(s.locate(0), s.locate(s.size()));
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.blocks().block_count, 1u);
    EXPECT_EQ(after, (RunPosition{s.blocks().first, 0, 0}));
    EXPECT_EQ(check(s), "");
    // And the storage takes text again.
    append_digit_runs(&s, 3);
    EXPECT_EQ(text_of(s), U"012");
}

TEST_F(token_storage, erase_gives_the_place_after_the_removed_runs) {
    TokenStorage s(syntax);
    append_digit_runs(&s, 1000);
    TokenBlock* first = s.blocks().first;
    TokenBlock* second = first->next;
    // Up to the end of a block: the start of the next one.
    EXPECT_EQ(s.erase_runs({first, 400, 0}, {first, 492, 0}), (RunPosition{second, 0, 0}));
    // Across blocks: the remaining head of the last one.
    EXPECT_EQ(s.erase_runs({first, 100, 0}, {second, 10, 0}), (RunPosition{second, 0, 0}));
    // The erase took the first 10 of the second block's 492 runs and left the block itself in
    // place, so the pointer to it stays good.
    EXPECT_EQ(second->run_count, 482u);
    // 92 runs went from the first block in the first erase; the second took the 300 left after
    // index 100 there, and 10 from the next block.
    EXPECT_EQ(s.size(), 1000 - 92 - 300 - 10);
    EXPECT_EQ(check(s), "");
    // A block emptied by an erase goes.
    EXPECT_EQ(s.erase_runs({first, 0, 0}, {first, 100, 0}), (RunPosition{second, 0, 0}));
    EXPECT_EQ(s.blocks().first, second);
    EXPECT_EQ(check(s), "");
}

// Small blocks left by erases are joined at the next insertion elsewhere.
TEST_F(token_storage, small_blocks_merge_at_the_next_insertion_elsewhere) {
    TokenStorage s(syntax);
    append_digit_runs(&s, 492 * 5);
    std::vector<TokenBlock*> blocks;
    // The pointers are collected before any edit, because the erases and the insertion below name
    // blocks by their original place.
    for (TokenBlock* b = s.blocks().first; b; b = b->next) blocks.push_back(b);
    ASSERT_EQ(blocks.size(), 5u);
    s.erase_runs({blocks[1], 100, 0}, {blocks[1], 492, 0});
    s.erase_runs({blocks[2], 0, 0}, {blocks[2], 400, 0});
    s.erase_runs({blocks[3], 200, 0}, {blocks[3], 492, 0});
    EXPECT_EQ(block_sizes(s), (std::vector<uint32_t>{492, 100, 92, 200, 492}));
    std::u32string before = text_of(s);
    // The last erase left the hint at blocks[4]; make blocks[2] the hint.
    s.erase_runs({blocks[2], 0, 0}, {blocks[2], 0, 0});
    TokenRun const* x = s.make_run(token(U"x"), false);
    // The joined block holds 392 runs. The 492 runs pushed out of the first block do not fit
    // beside them (884 in all), so they get a new block between the two.
    s.insert_runs(blocks[0], 0, std::span(&x, 1));
    // The hint's neighbours joined it (100 + 92 + 200); the full first block
    // then moved its runs out to make room for "x".
    EXPECT_EQ(block_sizes(s), (std::vector<uint32_t>{1, 492, 392, 492}));
    EXPECT_EQ(text_of(s), U"x" + before);
    EXPECT_EQ(check(s), "");
}

TEST_F(token_storage, clear_empties_the_runs) {
    TokenStorage s(syntax);
    append_digit_runs(&s, 1500);
    // Measured while the storage is full; the test asks only that clear lowers it, not that it
    // returns to a fixed figure.
    unsigned long full = s.allocated_bytes();
    s.clear();
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.interned_run_count(), 0u);
    EXPECT_EQ(s.blocks().block_count, 1u);
    EXPECT_LT(s.allocated_bytes(), full);
    EXPECT_EQ(s.syntax_handle(), syntax.get());
    EXPECT_EQ(check(s), "");
    append_digit_runs(&s, 12);
    EXPECT_EQ(text_of(s), U"012345678901");
    // Counting starts from nothing again: twelve runs of which two repeat a digit make ten.
    EXPECT_EQ(s.interned_run_count(), 10u);
}

TEST_F(token_storage, row_col_of_two_lines) {
    auto s = storage_of(U"ab\ncd");
    struct row_col_case {
        int64_t position;
        row_column expected;
    };
    // The second line starts at 3. Position 2 is the line break itself and belongs to the line it
    // ends, as column 2. Position 99 is clamped to the end, 5, which is row 1, column 2, and -5 to
    // the start.
    for (row_col_case const& c : {row_col_case{4, {1, 1}}, row_col_case{3, {1, 0}}, row_col_case{2, {0, 2}},
                                  row_col_case{99, {1, 2}}, row_col_case{-5, {0, 0}}})
        EXPECT_EQ(s->row_col(c.position), c.expected) << c.position;
    EXPECT_EQ(s->char_at(-1), 0u);
    EXPECT_EQ(s->char_at(5), 0u);
    EXPECT_EQ(s->char_at(4), U'd');
}

TEST_F(token_storage, text_point_runs_on_into_the_next_lines_unless_clamped) {
    auto s = storage_of(U"ab\ncd\nef");
    // Lines start at 0, 3 and 6. Row 1, column 4 is 3 + 4 = 7, already inside the third line;
    // clamping stops at 5, just before the line break.
    EXPECT_EQ(s->text_point(1, 4, false), 7);
    EXPECT_EQ(s->text_point(1, 4, true), 5);
    // A row past the last line gives the end of the text, 8, and not the start of the last line.
    EXPECT_EQ(s->text_point(7, 0, false), 8);
    EXPECT_EQ(s->text_point(-1, -3, false), 0);
    EXPECT_EQ(s->text_point(2, 99, true), 8);
}

TEST_F(token_storage, code_unit_columns_inside_a_character_give_its_start) {
    auto e_acute = storage_of(U"\u00e9");
    // U+00E9 takes two UTF-8 bytes, so column 1 falls inside it and is pulled back to position 0,
    // while column 2 is the position after it. The smiley does the same with its two UTF-16 units.
    EXPECT_EQ(e_acute->text_point_utf8(0, 1, false), 0);
    EXPECT_EQ(e_acute->text_point_utf8(0, 2, false), 1);
    auto smiley = storage_of(U"\U0001F600");
    EXPECT_EQ(smiley->text_point_utf16(0, 1, false), 0);
    EXPECT_EQ(smiley->text_point_utf16(0, 2, false), 1);
    auto smiley_a = storage_of(U"\U0001F600a");
    EXPECT_EQ(smiley_a->code_units_at(1), (code_unit_offsets{4, 2}));
    EXPECT_EQ(smiley_a->total_code_units(), (code_unit_offsets{5, 3}));
}

// UTF-8 and UTF-16 offsets of every position against Python's encoders.
TEST_F(token_storage, code_units_agree_with_python) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    // The text mixes characters of one to four UTF-8 bytes, including some that need two UTF-16
    // units, so the two offsets drift apart at different places.
    std::u32string text = U"a\u00e9\n\U0001F600b\u20ac\n\n\U00010348\u00ff x\tz\U0001F47B";
    auto s = storage_of(text);
    // The script reads raw bytes so that the locale plays no part. It encodes as utf-16-le because
    // plain utf-16 would put a byte order mark in front and shift each count; halving the bytes
    // gives units.
    std::string script =
        "import sys\n"
        "t = sys.stdin.buffer.read().decode('utf-8')\n"
        "for i in range(len(t) + 1):\n"
        "    print(len(t[:i].encode('utf-8')), len(t[:i].encode('utf-16-le')) // 2)\n";
    std::string expected = test_support::run_python(script, convert_utf32_to_utf8(u32substring(text)));
    std::string ours;
    // The end position is included, matching range(len(t) + 1) in the script.
    for (int64_t i = 0; i <= static_cast<int64_t>(text.size()); ++i) {
        code_unit_offsets u = s->code_units_at(i);
        ours += std::to_string(u.utf8) + " " + std::to_string(u.utf16) + "\n";
    }
    EXPECT_EQ(ours, expected);
}

// A phantom run as the phantom code makes it: no characters, flag 0x10.
struct fake_phantom_run {
    // It is built directly and not through make_run, so it never enters the interned set.
    alignas(8) TokenRun run{nullptr, 0, run_phantom, 0, 0};
};

TEST_F(token_storage, locate_at_the_start_skips_phantom_runs_even_a_whole_first_block) {
    TokenStorage s(syntax);
    // The blocks keep pointers to runs, so the phantom is static and outlives the storage that
    // refers to it.
    static fake_phantom_run phantom;
    std::vector<TokenRun const*> phantoms(block_run_capacity, &phantom.run);
    s.insert_runs(s.blocks().first, 0, phantoms);
    // With no text at all, the search passes each phantom and stops behind the last one, which is
    // also where the next digits are then appended.
    EXPECT_EQ(s.locate(0), (RunPosition{s.blocks().last, block_run_capacity, 0}));
    append_digit_runs(&s, 3);
    ASSERT_EQ(s.blocks().block_count, 2u);
    TokenBlock* second = s.blocks().last;
    EXPECT_EQ(s.locate(0), (RunPosition{second, 0, 0}));
    EXPECT_EQ(s.locate(-7), (RunPosition{second, 0, 0}));
    EXPECT_EQ(s.locate(1), (RunPosition{second, 1, 0}));
    EXPECT_EQ(s.locate(3), (RunPosition{second, 3, 0}));
    EXPECT_EQ(s.char_at(0), U'0');
    // Phantoms count as runs though they add nothing to the size.
    EXPECT_EQ(s.run_count(), block_run_capacity + 3);
    EXPECT_EQ(check(s), "");

    // Phantoms between runs are never the result inside the text.
    TokenRun const* p = &phantom.run;
    s.insert_runs(second, 1, std::span(&p, 1));
    // Index 3 already counts the phantom put in just before. The block now reads 0, phantom, 1,
    // phantom, 2, so position 1 is run 2 and position 2 is run 4.
    s.insert_runs(second, 3, std::span(&p, 1));
    EXPECT_EQ(s.locate(1), (RunPosition{second, 2, 0}));
    EXPECT_EQ(s.locate(2), (RunPosition{second, 4, 0}));
    // Asked again after the lookup of position 2, so that going backwards over a phantom gives the
    // same answer as going forwards.
    EXPECT_EQ(s.locate(1), (RunPosition{second, 2, 0}));
    EXPECT_EQ(text_of(s), U"012");
}

// Lookups just inside and just outside the cursor's window agree with a
// lookup on a storage that has no cursor yet.
TEST_F(token_storage, lookups_at_the_cursor_window_edges_agree) {
    std::u32string text;
    for (int i = 0; i < 300000; ++i) text += (i % 97 == 0) ? U'\n' : char32_t(U'a' + i % 26);
    auto s = storage_of(text);
    auto fresh = storage_of(text);
    for (int64_t delta : {125950, 125951, 125952, -125951, -125952}) {
        // From here the targets reach from 24048 to 275952, inside the 300000 characters, so no
        // lookup is clamped and each result names a real run.
        int64_t from = 150000;
        s->locate(from);
        RunPosition near = s->locate(from + delta);
        // An empty erase drops the other storage's cursor without a change.
        RunPosition end = fresh->locate(fresh->size());
        fresh->erase_runs(end, end);
        RunPosition expected = fresh->locate(from + delta);
        TokenRun const* a = near.block->runs[near.run];
        TokenRun const* b = expected.block->runs[expected.run];
        EXPECT_EQ(a->characters()[near.offset], text[from + delta]) << delta;
        EXPECT_EQ(near.offset, expected.offset) << delta;
        EXPECT_EQ(a->text().str(), b->text().str()) << delta;
        // The two storages have blocks of their own, so the pointers cannot be compared; the
        // offset at which each block starts can.
        EXPECT_EQ(s->text_node_offset(near.block), fresh->text_node_offset(expected.block)) << delta;
        EXPECT_EQ(near.run, expected.run) << delta;
    }
}

// A walk of lookups, mostly a little before or after the last one and
// sometimes far away, over runs of many lengths in several blocks: each
// agrees with the text and with a lookup on a storage without a cursor.
TEST_F(token_storage, lookups_walking_around_the_cursor_agree) {
    // The fixed seed makes the walk the same on each run, so a step named in a failure can be
    // reached again.
    std::mt19937 random(11);
    std::vector<LexedToken> tokens;
    std::u32string text;
    while (text.size() < 20000) {
        // Pieces have 1 to 12 characters, short enough never to be cut, so each token becomes
        // exactly one run.
        std::u32string piece(1 + random() % 12, char32_t(U'a' + random() % 26));
        if (random() % 9 == 0) piece = U"\n";
        text += piece;
        tokens.push_back(token(piece));
    }
    auto s = storage_with(tokens);
    auto fresh = storage_with(tokens);
    ASSERT_GT(s->blocks().block_count, 2u);
    int64_t const size = static_cast<int64_t>(text.size());
    int64_t at = size / 2;
    for (int step = 0; step < 4000; ++step) {
        // One step in ten goes anywhere in the text; the others move at most 1500 characters
        // either way.
        int64_t const jump = random() % 10 == 0 ? static_cast<int64_t>(random() % static_cast<uint64_t>(size))
                                                : at + static_cast<int64_t>(random() % 3001) - 1500;
        // Keeping off the very end matters: there the run index would lie past the last run, and
        // the read through it below would leave the block's runs.
        at = std::clamp<int64_t>(jump, 1, size - 1);
        // This storage is never edited, so each lookup starts from what the previous step left
        // behind, while the other one forgets before each lookup.
        RunPosition near = s->locate(at);
        RunPosition end = fresh->locate(fresh->size());
        fresh->erase_runs(end, end);
        RunPosition expected = fresh->locate(at);
        ASSERT_EQ(s->text_node_offset(near.block), fresh->text_node_offset(expected.block)) << "step " << step;
        ASSERT_EQ(near.run, expected.run) << "step " << step << " at " << at;
        ASSERT_EQ(near.offset, expected.offset) << "step " << step << " at " << at;
        ASSERT_EQ(near.block->runs[near.run]->characters()[near.offset], text[static_cast<std::size_t>(at)])
            << "step " << step << " at " << at;
    }
}

TEST_F(token_storage, token_text_before_a_position) {
    TokenStorage s(syntax);
    std::vector<LexedToken> tokens = {token(U"hello"), token(U" "), token(U"world")};
    s.add_tokens(s.blocks().first, 0, tokens.data(), tokens.size());
    // The result reaches from the start of the token holding the position up to the position.
    // "world" starts at 6, so 8 gives "wo"; at 5 and 11, where a token has just ended, nothing is
    // before the position in a token of its own.
    EXPECT_EQ(s.token_text_before(3).str(), U"hel");
    EXPECT_EQ(s.token_text_before(5).str(), U"");
    EXPECT_EQ(s.token_text_before(8).str(), U"wo");
    EXPECT_EQ(s.token_text_before(11).str(), U"");
}

class collecting_listener : public log_listener {
public:
    void log(log_location const& where, char const* text, unsigned long len) override {
        // Partial messages are skipped so that each entry is one whole line. The text is copied,
        // which lets the test read it after the dump has returned.
        if (!where.partial) lines.emplace_back(text, len);
    }
    std::vector<std::string> lines;
};

TEST_F(token_storage, dump_writes_each_block_indented_by_depth) {
    TokenStorage s(syntax);
    append_digit_runs(&s, 492 * 2 + 1);
    static fake_phantom_run phantom;
    TokenRun const* p = &phantom.run;
    // The last block holds only the digit of run 984, a 4, so the phantom lands behind it and
    // appears in the dump as U+1F47B.
    s.insert_runs(s.blocks().last, 1, std::span(&p, 1));
    collecting_listener listener;
    register_log_listener(&listener);
    s.dump();
    // Done before the assertions, since a failing ASSERT returns at once and would leave a pointer
    // to a dead local registered.
    deregister_log_listener(&listener);
    std::string first_text;
    for (int i = 0; i < 492; ++i) first_text += char('0' + i % 10);
    std::string second_text;
    for (int i = 492; i < 984; ++i) second_text += char('0' + i % 10);
    ASSERT_EQ(listener.lines.size(), 3u);
    // The middle block is the root of three.
    EXPECT_EQ(listener.lines[0], "   '" + first_text + "'");
    EXPECT_EQ(listener.lines[1], " '" + second_text + "'");
    EXPECT_EQ(listener.lines[2], "   '4\U0001F47B'");
}

TEST_F(token_storage, layouts_keep_one_record_per_block) {
    TokenStorage s(syntax);
    append_digit_runs(&s, 1000);
    LayoutItem item;
    layout_handle first = s.insert_item(item);
    // The same item inserted twice gives two separate entries, with indices 0 and 1.
    layout_handle second = s.insert_item(item);
    EXPECT_EQ(*first.index, 0u);
    EXPECT_EQ(*second.index, 1u);
    // More blocks are added while both layouts exist, so the layouts have to gain records for them
    // as the tree grows.
    append_digit_runs(&s, 1000);
    EXPECT_EQ(check(s), "");
    s.erase_item(*first.index);
    // The handle points at its index and does not hold a copy, so it sees the second layout move
    // down to 0 when the first is erased. Read the index at the moment of use.
    EXPECT_EQ(*second.index, 0u);
    EXPECT_EQ(s.layout_count(), 1u);
    EXPECT_EQ(check(s), "");
    // One layout is still in the storage here, so clear has to deal with its records as well as
    // with the runs.
    s.clear();
    EXPECT_EQ(check(s), "");
}

}  // namespace
