// Jumping between misspellings, bookmarks and modifications; bookmarks
// toggled by region or by line; reverting against the reference text; and
// undo that scrolls only when there was something to undo.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/value.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/bookmarks.h"
#include "tandril/text/view/misspelling_navigation.h"
#include "tandril/text/view/modification_navigation.h"
#include "tandril/text/view/region_navigation.h"
#include "tandril/text/view/undo_and_show.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

using regions = std::vector<SelectionRegion>;

// Knows the words of its list.
class word_list : public SpellChecker {
public:
    // Inside the parentheses `words` is the parameter, outside them the member.
    explicit word_list(std::set<std::u32string> words) : words(std::move(words)) {}
    // An exact lookup, so case counts, and every word missing from the list is a misspelling.
    bool check_word(u32substring word) const override { return words.count(word.str()) > 0; }
    void suggest(u32substring, std::vector<std::u32string>*) const override {}
    std::set<std::u32string> words;
};

// A buffer with one view on it, laid out in the fixed font. The tests inherit it through the
// fixture, and the revert test also makes rigs of its own.
struct view_rig {
    view_rig() {
        init_core();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        view = buffer->create_view(&fonts, false);
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->set("word_wrap", value::make_bool(false));
        view->get_settings()->notify_changed();
        // Kept low so that a row far down the text, such as row 60 in the undo test, is out of
        // sight from the top.
        view->viewport_size = {400, 100};
    }
    // Appends, so a second call adds to the text instead of replacing it.
    void put(std::u32string const& text) { buffer->insert(buffer->size(), text, true, true); }
    void select(SelectionSet regions) { view->edit_selection() = std::move(regions); }
    regions selection() const { return view->selection().regions(); }
    std::u32string text() const { return buffer->storage().text(); }

    // The buffer is given the loader's address and the view that of the fonts. Members are
    // destroyed in reverse order, so these two must stay declared ahead of `buffer` and `view` to
    // outlive them.
    SyntaxLoader loader;
    fixed_font_factory fonts;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

// gtest builds a new fixture for each test, so each starts with an empty buffer and no bookmarks.
struct navigation : ::testing::Test, view_rig {};

TEST_F(navigation, going_to_a_region_wraps_around_the_set) {
    put(std::u32string(40, U'x'));
    SelectionSet const set(regions{{5, 8}, {14, 18}, {30, 33}});
    struct step_case {
        SelectionRegion from;
        bool forward;
        SelectionRegion to;
    };
    // The search starts from the anchor. Forward takes the first region that begins after it: from
    // 31, inside {30, 33}, there is none, so it wraps to {5, 8}. Backward takes the last region
    // that ends before it: from 19 that is {14, 18}, but from 18 it is {5, 8}, since an end at the
    // anchor doesn't count. For {20, 2} the anchor is 20, not 2.
    step_case const cases[] = {
        {{0, 0}, true, {5, 8}},      {{5, 8}, true, {14, 18}},   {{14, 18}, true, {30, 33}},
        {{35, 35}, true, {5, 8}},    {{31, 31}, true, {5, 8}},   {{35, 35}, false, {30, 33}},
        {{30, 33}, false, {14, 18}}, {{5, 8}, false, {30, 33}},  {{18, 18}, false, {5, 8}},
        {{19, 19}, false, {14, 18}}, {{20, 2}, true, {30, 33}},  {{20, 2}, false, {14, 18}},
    };
    for (step_case const& c : cases) {
        select(SelectionSet(c.from));
        if (c.forward)
            goto_next_region(*view, set);
        else
            goto_previous_region(*view, set);
        // Exactly one region is expected: the jump replaces the selection and doesn't add to it.
        EXPECT_EQ(selection(), regions{c.to}) << c.from << (c.forward ? " forward" : " back");
    }
    // An empty set leaves the selection alone.
    select(SelectionSet(SelectionRegion(3, 4)));
    goto_next_region(*view, SelectionSet());
    goto_previous_region(*view, SelectionSet());
    EXPECT_EQ(selection(), (regions{{3, 4}}));
}

// The two carets would give different answers. Forward from 1 would be {5, 8}, from 20 it is {30,
// 33}; backward from 1 would wrap to {30, 33}, from 20 it is {14, 18}.
TEST_F(navigation, the_anchor_of_the_last_region_decides) {
    put(std::u32string(40, U'x'));
    SelectionSet const set(regions{{5, 8}, {14, 18}, {30, 33}});
    select(SelectionSet(regions{{1, 1}, {20, 20}}));
    goto_next_region(*view, set);
    EXPECT_EQ(selection(), (regions{{30, 33}}));
    // The jump above replaced both carets, so they are set again.
    select(SelectionSet(regions{{1, 1}, {20, 20}}));
    goto_previous_region(*view, set);
    EXPECT_EQ(selection(), (regions{{14, 18}}));
}

TEST_F(navigation, next_misspelling_wraps_to_the_first) {
    put(U"good bda good wrng good\n");
    // Only "good" is known, which leaves "bda" at 5 to 8 and "wrng" at 14 to 18 as misspellings.
    buffer->storage().set_spelling({SP<SpellChecker>(new word_list({U"good"}))}, "");
    ASSERT_TRUE(has_misspellings(*view));
    select(SelectionSet(SelectionRegion(0, 0)));
    next_misspelling(*view);
    EXPECT_EQ(selection(), (regions{{5, 8}}));
    next_misspelling(*view);
    EXPECT_EQ(selection(), (regions{{14, 18}}));
    EXPECT_EQ(buffer->last_command().command, "next_misspelling");
    next_misspelling(*view);
    EXPECT_EQ(selection(), (regions{{5, 8}}));
    // From {5, 8} nothing lies before, so going back wraps to the last one.
    prev_misspelling(*view);
    EXPECT_EQ(selection(), (regions{{14, 18}}));
    EXPECT_EQ(buffer->last_command().command, "prev_misspelling");

    // With every word known there is nowhere to go, and the selection stays at the last place
    // reached.
    buffer->storage().set_spelling({SP<SpellChecker>(new word_list({U"good", U"bda", U"wrng"}))}, "");
    EXPECT_FALSE(has_misspellings(*view));
    next_misspelling(*view);
    EXPECT_EQ(selection(), (regions{{14, 18}}));
}

TEST_F(navigation, toggling_a_bookmark_twice_removes_it) {
    put(U"alpha beta\ngamma\n");
    select(SelectionSet(SelectionRegion(2, 2)));
    toggle_bookmark(*view, "bookmarks", false);
    // Region sets are keyed by the interned number of their name, so the test interns the same
    // string to find the entry the toggle filled.
    uint32_t const key = buffer->region_key_atoms().intern32("bookmarks");
    region_entry const& entry = view->regions()[key];
    EXPECT_EQ(entry.regions.regions(), (regions{{2, 2}}));
    EXPECT_EQ(entry.flags, region_persistent | region_hidden);
    // The scope is the set's own name, while the icon is the separate name "bookmark", in the
    // singular.
    EXPECT_EQ(entry.scope_id, key);
    EXPECT_EQ(entry.icon_id, buffer->region_key_atoms().intern32("bookmark"));

    toggle_bookmark(*view, "bookmarks", false);
    // The second toggle empties the set. The entry is looked up afresh, not read through the
    // earlier reference.
    EXPECT_TRUE(view->regions()[key].regions.empty());
}

TEST_F(navigation, bookmarks_toggle_by_region_or_by_line) {
    put(U"alpha beta\ngamma\n");
    struct toggle_case {
        bool toggle_line;
        regions after_second;
    };
    // The first toggle marks 2; the second one comes from 7 on the same line.
    toggle_case const cases[] = {{false, {{2, 2}, {7, 7}}}, {true, {}}};
    // By region, the caret at 7 is no match for the mark at 2 and becomes a second mark. By line,
    // both are on row 0, so the toggle removes the mark and adds none.
    for (toggle_case const& c : cases) {
        // Both cases use the same view and name, so marks left by the first would spoil the
        // second.
        clear_bookmarks(*view, "marks");
        select(SelectionSet(SelectionRegion(2, 2)));
        toggle_bookmark(*view, "marks", c.toggle_line);
        select(SelectionSet(SelectionRegion(7, 7)));
        toggle_bookmark(*view, "marks", c.toggle_line);
        EXPECT_EQ(view->regions()[buffer->region_key_atoms().intern32("marks")].regions.regions(), c.after_second)
            << c.toggle_line;
    }
    // Another name is another set.
    EXPECT_FALSE(bookmark_index_valid(*view, "bookmarks", 0));
}

TEST_F(navigation, a_selection_is_bookmarked_as_the_region_itself) {
    put(U"alpha beta\ngamma\ndelta\n");
    select(SelectionSet(regions{{1, 3}, {12, 12}}));
    toggle_bookmark(*view, "bookmarks", false);
    // Moves the selection away first, so that the next check can pass only if the bookmarks bring
    // it back.
    select(SelectionSet(SelectionRegion(0, 0)));
    select_all_bookmarks(*view, "bookmarks");
    EXPECT_EQ(selection(), (regions{{1, 3}, {12, 12}}));
    // By line: a caret on the second region's line takes that one away only.
    select(SelectionSet(SelectionRegion(15, 15)));
    toggle_bookmark(*view, "bookmarks", true);
    // From 20, past the marks, the search for the next one wraps around to {1, 3}.
    select(SelectionSet(SelectionRegion(20, 20)));
    next_bookmark(*view, "bookmarks");
    EXPECT_EQ(selection(), (regions{{1, 3}}));
}

TEST_F(navigation, bookmark_captions_count_rows_from_one) {
    std::u32string lines;
    for (int i = 0; i < 12; ++i) lines += U"row\n";
    put(lines);
    int64_t const tenth = buffer->text_point(9, 2, true);
    select(SelectionSet(regions{{buffer->text_point(2, 0, true), buffer->text_point(2, 0, true)}, {tenth, tenth}}));
    toggle_bookmark(*view, "bookmarks", false);
    EXPECT_EQ(bookmark_caption(*view, "bookmarks", 0), "Line 3");
    EXPECT_EQ(bookmark_caption(*view, "bookmarks", 1), "Line 10");
    // An index past the end or below 0 gives an empty caption instead of failing.
    EXPECT_EQ(bookmark_caption(*view, "bookmarks", 2), "");
    EXPECT_EQ(bookmark_caption(*view, "bookmarks", -1), "");
    EXPECT_TRUE(bookmark_index_valid(*view, "bookmarks", 1));
    EXPECT_FALSE(bookmark_index_valid(*view, "bookmarks", 2));

    select(SelectionSet(SelectionRegion(0, 0)));
    select_bookmark(*view, "bookmarks", 1);
    EXPECT_EQ(selection(), (regions{{tenth, tenth}}));
    // An index without a bookmark leaves the selection where it was.
    select_bookmark(*view, "bookmarks", 5);
    EXPECT_EQ(selection(), (regions{{tenth, tenth}}));
    prev_bookmark(*view, "bookmarks");
    EXPECT_EQ(bookmark_caption(*view, "bookmarks", 0), "Line 3");
    EXPECT_EQ(buffer->row_col(selection()[0].a).row, 2);
}

// A text of short lines, made the reference, then edited at random.
struct edited_text {
    // Expects a rig with an empty buffer, since `put` appends. The same seed gives the same edits,
    // which lets a caller repeat a text exactly.
    explicit edited_text(view_rig& n, unsigned seed) : random(seed) {
        std::u32string lines;
        for (int i = 0; i < 30; ++i) lines += U"line " + std::u32string(static_cast<size_t>(i % 5), U'a' + i % 26) + U"\n";
        n.put(lines);
        // Must come after the text is in and before the first edit, as it makes the present text
        // the one later changes are measured against.
        n.buffer->reset_reference_document();
        reference = n.text();
        for (int edit = 0; edit < 6; ++edit) {
            int64_t const size = n.buffer->size();
            int64_t const at = static_cast<int64_t>(random() % static_cast<unsigned>(size + 1));
            switch (random() % 3) {
            // One choice adds a line break and the other only lengthens a line, so both kinds of
            // change turn up.
            case 0: n.buffer->insert(at, random() % 2 ? U"new\n" : U"zz", true, true); break;
            case 1: {
                // Erases 1 to 8 characters, cut off at the end of the text. With `at` at the very
                // end the region is empty and nothing goes.
                SelectionRegion erased(at, std::min(size, at + 1 + static_cast<int64_t>(random() % 8)));
                n.buffer->erase(erased);
                break;
            }
            default: {
                SelectionRegion replaced(at, std::min(size, at + 3));
                n.buffer->replace(replaced, U"Q", true);
            }
            }
        }
    }
    std::mt19937 random;
    std::u32string reference;
};

// Each seed is run for both ways of reverting, so both have to undo the same edits.
TEST_F(navigation, reverting_every_hunk_or_every_region_restores_the_reference) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        for (bool by_hunk : {false, true}) {
            // A rig of its own for every run: the fixture's buffer would keep the text and
            // reference of the run before.
            view_rig n;
            edited_text const edited(n, seed);
            // Edits can cancel out or erase nothing; then there is no modification to find and the
            // checks below wouldn't hold.
            if (n.text() == edited.reference) continue;
            ASSERT_TRUE(has_modifications(*n.view)) << seed;
            SelectionSet carets;
            SelectionSet modified;
            n.buffer->modified_regions(&modified);
            ASSERT_FALSE(modified.empty()) << seed;
            // One caret in each modified region (its start) is enough.
            for (SelectionRegion const& m : modified) carets.add({m.begin(), m.begin()});
            // The hunk form gets only a caret at each region's start and has to find the rest of
            // the change itself; the other form gets the whole regions.
            if (by_hunk)
                revert_hunks(*n.buffer, carets);
            else
                revert_regions(*n.buffer, modified);
            EXPECT_EQ(n.text(), edited.reference) << seed << (by_hunk ? " hunks" : " regions");
            EXPECT_FALSE(has_modifications(*n.view)) << seed;
        }
    }
}

// Offsets shift as changes are made and reverted, so positions behind the first change are asked
// from the buffer each time they are needed.
TEST_F(navigation, reverting_one_hunk_leaves_the_others) {
    put(U"one\ntwo\nthree\nfour\nfive\n");
    buffer->reset_reference_document();
    std::u32string const reference = text();
    // "two" becomes "TWO!" and "five" loses its "i".
    SelectionRegion two(4, 7);
    buffer->replace(two, U"TWO!", true);
    // Row 4, columns 1 to 2, is the "i" of "five". It is looked up after "TWO!" went in, which
    // pushed it one place along.
    SelectionRegion i(buffer->text_point(4, 1, true), buffer->text_point(4, 2, true));
    buffer->erase(i);
    ASSERT_EQ(text(), U"one\nTWO!\nthree\nfour\nfve\n");

    SelectionSet modified;
    buffer->modified_regions(&modified);
    select(SelectionSet(SelectionRegion(0, 0)));
    next_modification(*view);
    // The walk starts at 0, before both changes, so the first jump gives the first modified
    // region, the second the last, and going back returns to the first.
    EXPECT_EQ(selection(), regions{modified[0]});
    next_modification(*view);
    EXPECT_EQ(selection(), regions{modified[modified.size() - 1]});
    prev_modification(*view);
    EXPECT_EQ(selection(), regions{modified[0]});

    // A caret inside the first change puts back just its hunk.
    revert_hunks(*buffer, SelectionSet(SelectionRegion(5, 5)));
    EXPECT_EQ(text(), U"one\ntwo\nthree\nfour\nfve\n");
    EXPECT_TRUE(has_modifications(*view));
    // Where the "i" was erased, between "f" and "v". A caret at that point is enough to restore
    // the letter, though the text there has no changed character to select.
    int64_t const fve = buffer->text_point(4, 1, true);
    revert_regions(*buffer, SelectionSet(SelectionRegion(fve, fve)));
    EXPECT_EQ(text(), reference);
    EXPECT_FALSE(has_modifications(*view));
}

// reset_reference_document is never called here, so there is nothing to compare with: navigation
// keeps the selection and reverting keeps the text.
TEST_F(navigation, without_a_reference_nothing_counts_as_modified) {
    put(U"typed into a new buffer\n");
    EXPECT_FALSE(has_modifications(*view));
    select(SelectionSet(SelectionRegion(3, 3)));
    next_modification(*view);
    EXPECT_EQ(selection(), (regions{{3, 3}}));
    revert_hunks(*buffer, SelectionSet(SelectionRegion(3, 3)));
    EXPECT_EQ(text(), U"typed into a new buffer\n");
}

TEST_F(navigation, undo_scrolls_only_when_there_was_something_to_undo) {
    std::u32string lines;
    for (int i = 0; i < 100; ++i) lines += U"line\n";
    put(lines);
    // Drops the step that put the text in, so the first undo below has nothing to take back.
    buffer->clear_undo_stack();
    int64_t const far = buffer->text_point(60, 0, true);
    // The caret is far below the visible part, so a scroll to it would show in the target.
    select(SelectionSet(SelectionRegion(far, far)));
    ASSERT_FALSE(buffer->can_undo());
    undo_and_show(*view);
    redo_and_show(*view);
    EXPECT_EQ(view->viewport_target.y, 0);

    // The pair around the insertion makes it one named step that undo can take back.
    buffer->begin_edit("insert");
    buffer->insert(far, U"x", true, true);
    buffer->end_edit(view.get(), false, false);
    // Back to the top, so that a target below 0 afterwards can only come from the undo. The same
    // is done before the redo.
    view->set_viewport_y(false, 0);
    undo_and_show(*view);
    EXPECT_EQ(text(), lines);
    EXPECT_GT(view->viewport_target.y, 0);
    view->set_viewport_y(false, 0);
    redo_and_show(*view);
    EXPECT_EQ(buffer->char_at(far), U'x');
    EXPECT_GT(view->viewport_target.y, 0);
}

}  // namespace
