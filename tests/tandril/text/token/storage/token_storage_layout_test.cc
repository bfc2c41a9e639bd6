// Layout tracking of the token storage: records kept right through edits,
// phantoms and fold changes, the queries, and how little an edit lays out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/property_iterations.h"
#include "tests/tandril/text/token/storage/layout_test_helpers.h"
#include "tests/tandril/text/token/storage/layout_tracking_helpers.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

using layout_test::layout;
using layout_tracking::check_records;

// Lays out texts in a TokenStorage and compares its extents, positions and hit tests with answers
// got another way: from a storage made afresh, from a walk over everything, or from numbers worked
// by hand. A test fills a storage, registers a layout's item with insert_item and passes the index
// it gets to the queries. Edits go through the storage while the layout is registered, so the
// storage has to keep its records in step. A second fixture further down repeats the queries on
// layouts that are measured only as far as they are needed.
class storage_layout : public token_storage_check::storage_test {
protected:
    // The text goes in as one insert at 0, the same call the edits use, and with the same scratch
    // object that the tests pass to their own edits.
    std::unique_ptr<TokenStorage> storage_with_text(std::u32string const& text) {
        auto storage = std::make_unique<TokenStorage>(syntax);
        storage->insert(0, u32substring(text), &scratch);
        return storage;
    }

    static SP<PhantomObject> phantom(double width, double height) {
        return SP<PhantomObject>(new layout_test::fixed_phantom(width, height));
    }

    // A random text of a few blocks with thirty random phantoms, laid out
    // with random wrapping and paddings.
    struct laid_out_text {
        std::unique_ptr<TokenStorage> storage;
        std::unique_ptr<layout> l;
        // A plain number copied out of the handle. It stays right only while no layout is erased
        // from the storage, since erasing one can renumber the others.
        uint32_t index = 0;
        double height = 0;
    };
    laid_out_text random_laid_out_text(std::mt19937& rng) {
        laid_out_text t;
        t.storage = storage_with_text(layout_test::random_text(rng, 6000 + rng() % 6000));
        // The region's ends are drawn independently, so they may come in either order or be equal.
        // The phantoms go in before the layout is registered.
        for (int k = 0; k < 30; ++k)
            t.storage->add_phantom(1, k, SelectionRegion(rng() % t.storage->size(), rng() % t.storage->size()),
                                   phantom(5 + rng() % 50, 4 + rng() % 30), static_cast<uint8_t>(rng() % 5));
        // FLT_MAX stands for no wrapping. Otherwise the wrap width is 70 to 269, a few letters to
        // a few dozen at the test font's 10 units each.
        t.l = std::make_unique<layout>(40, rng() % 2 ? FLT_MAX : 70 + rng() % 200, rng() % 2,
                                       static_cast<float>(rng() % 6), static_cast<float>(rng() % 3));
        t.index = *t.storage->insert_item(t.l->item).index;
        // Read once here. The tests that use it do not edit the text, and they draw their points
        // and ranges from this height.
        t.height = t.storage->layout_extent(t.index).height;
        return t;
    }

    lexer_scratch scratch;
};

// A layout whose font has other advances than the test font's.
std::shared_ptr<fixed_advance_font> narrow_font() { return std::make_shared<fixed_advance_font>(12, 7); }

// Keeps a plain string and two layouts' folds beside the storage and puts every random edit
// through all of them. After each step the storage's text, its records for both layouts and its
// own structure are checked, so a failure points at the step that caused it.
TEST_F(storage_layout, random_edits_phantoms_and_folds_keep_every_record_as_a_fresh_walk_gives) {
    int const seeds = token_testing::property_iterations(4);
    for (int seed = 1; seed <= seeds && !HasFatalFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The seed alone starts the sequence, and it is in the trace, so a failing run can be
        // repeated by itself.
        std::mt19937 rng(seed);
        std::u32string text = layout_test::random_text(rng, 12000);
        auto storage = storage_with_text(text);
        // One wrapping layout and one that does not, with different fonts.
        layout wrapping(40, 95, true, 2, 1);
        layout straight(35, FLT_MAX);
        // The layout and its item each have a font member, and the storage is given the item. Both
        // are set before insert_item, because the records are measured with the item's font.
        straight.font = narrow_font();
        straight.item.font = straight.font;
        // Same order as the handles: entry k of one belongs to entry k of the other throughout the
        // test.
        std::vector<layout*> const layouts{&wrapping, &straight};
        std::vector<layout_handle> handles{storage->insert_item(wrapping.item), storage->insert_item(straight.item)};
        uint64_t next_id = 1;
        // The ids of phantoms added and not yet taken out by erase_phantom. Ids come from a
        // counter and are not used twice, so an id names one phantom.
        std::vector<uint64_t> ids;

        for (int step = 0; step < 60 && !HasFatalFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            int64_t const size = storage->size();
            // The size is the one before the step's edit, and size + 1 lets the end of the text be
            // drawn too.
            auto random_position = [&] { return static_cast<int64_t>(rng() % (size + 1)); };
            // Out of ten, four values insert, two erase, two add a phantom, one removes a phantom
            // and one changes a fold. With no phantom to remove, that value changes a fold
            // instead.
            unsigned const what = rng() % 10;
            if (what < 4) {
                int64_t const at = random_position();
                std::u32string const piece = layout_test::random_text(rng, 1 + rng() % 40);
                // The views move their folds with the text.
                for (layout* l : layouts) l->folds->folded.shift_for_insert(at, piece.size(), false, true);
                // The folds already stand at the new text's positions here, since the edit itself
                // measures the blocks it changes and must not do so with folds at the old ones.
                storage->insert(at, u32substring(piece), &scratch);
                text.insert(at, piece);
            } else if (what < 6) {
                SelectionRegion const region(random_position(), random_position());
                // At most 300 characters go at once, so the text is not used up early: positions
                // 1000 and 9000 erase 1000 to 1300. Two equal positions give an empty erase, which
                // is tried as well.
                int64_t const length = std::min<int64_t>(region.end() - region.begin(), 300);
                SelectionRegion const erased(region.begin(), region.begin() + length);
                for (layout* l : layouts) {
                    l->folds->folded.shift_for_erase(erased, true);
                    // A fold whose whole text is erased has nothing left to hide and is dropped
                    // before the storage measures again.
                    l->folds->folded.erase_empty();
                }
                storage->erase(erased, &scratch);
                text.erase(erased.begin(), length);
            } else if (what < 8) {
                int64_t const a = random_position();
                // Two times in three the phantom sits at a single position. Otherwise it covers up
                // to 19 characters, cut off at the end of the text.
                int64_t const b = rng() % 3 ? a : std::min<int64_t>(size, a + rng() % 20);
                ids.push_back(next_id);
                storage->add_phantom(7, next_id++, SelectionRegion(a, b), phantom(5 + rng() % 60, 3 + rng() % 25),
                                     static_cast<uint8_t>(rng() % 5));
            } else if (what < 9 && !ids.empty()) {
                size_t const k = rng() % ids.size();
                storage->erase_phantom(ids[k]);
                ids.erase(ids.begin() + k);
            } else {
                // A fold changes: the view registers its layout again.
                size_t const which = rng() % layouts.size();
                layout& l = *layouts[which];
                if (rng() % 4 == 0) {
                    l.folds->folded.clear();
                } else {
                    int64_t const a = random_position();
                    // One to 80 characters are folded, fewer near the end of the text, and none
                    // when a is the end itself.
                    l.fold(a, std::min<int64_t>(size, a + 1 + rng() % 80));
                }
                // The erase can move the other layout to another index: taking out index 0 brings
                // index 1 down to 0. This is why the indices are read through the handles each
                // time and not kept as numbers.
                storage->erase_item(*handles[which].index);
                handles[which] = storage->insert_item(l.item);
            }
            // The text comes first: if it has gone wrong, a difference in the records would only
            // be a consequence.
            ASSERT_EQ(token_storage_check::text_of(*storage), text);
            for (size_t k = 0; k < layouts.size(); ++k)
                ASSERT_EQ(check_records(*storage, *handles[k].index, layouts[k]->item), "") << "layout " << k;
            ASSERT_EQ(token_storage_check::check(*storage), "");

            // Building a second storage is the costly part, so it happens after steps 9, 19 and so
            // on to 59, six times a seed.
            if (step % 10 != 9) continue;
            // A storage made afresh with the same text, phantoms and layouts
            // has the same extent, whatever its blocks.
            auto fresh = storage_with_text(text);
            // The copies share the phantom objects and keep key, id, region and kind, so that only
            // the history of edits and the division into blocks can differ.
            for (PhantomEntry const& e : storage->phantom_entries())
                fresh->add_phantom(e.key, e.id, e.region(), e.run->object, e.kind());
            for (size_t k = 0; k < layouts.size(); ++k) {
                layout_handle const h = fresh->insert_item(layouts[k]->item);
                LayoutExtent const want = fresh->layout_extent(*h.index);
                LayoutExtent const got = storage->layout_extent(*handles[k].index);
                // The fresh storage may divide the text into other blocks and so add the same
                // heights in another grouping. EXPECT_DOUBLE_EQ allows the few last-place units
                // this can cost.
                EXPECT_DOUBLE_EQ(got.width, want.width) << "layout " << k;
                EXPECT_DOUBLE_EQ(got.height, want.height) << "layout " << k;
                EXPECT_DOUBLE_EQ(got.open_row_height, want.open_row_height) << "layout " << k;
            }
        }
    }
}

// Typing asks several queries of the caret's block between two edits; each
// edit, phantom and font change must be seen by the next query. The queries
// of one layout are answered as a storage made afresh answers them.
TEST_F(storage_layout, queries_between_edits_answer_as_a_fresh_storage_does) {
    int const seeds = token_testing::property_iterations(3);
    for (int seed = 1; seed <= seeds && !HasFatalFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::u32string text = layout_test::random_text(rng, 3000);
        auto storage = storage_with_text(text);
        layout l(40, rng() % 2 ? FLT_MAX : 95, true, 1, 1);
        layout_handle handle = storage->insert_item(l.item);
        uint64_t next_id = 1;
        for (int step = 0; step < 40 && !HasFatalFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            int64_t const size = storage->size();
            int64_t const at = static_cast<int64_t>(rng() % (size + 1));
            // The block of the edit is read before it.
            storage->text_to_point(*handle.index, at);
            unsigned const what = rng() % 8;
            // Edits are one to three characters long, like typing, and make up six of the eight
            // choices. The other two are a phantom and a change of font.
            if (what < 4) {
                std::u32string const piece = layout_test::random_text(rng, 1 + rng() % 3);
                storage->insert(at, u32substring(piece), &scratch);
                text.insert(static_cast<size_t>(at), piece);
            } else if (what < 6) {
                // Cut off at the end of the text: with at equal to size the erase is empty.
                int64_t const end = std::min<int64_t>(size, at + 1 + rng() % 3);
                storage->erase(SelectionRegion(at, end), &scratch);
                text.erase(static_cast<size_t>(at), static_cast<size_t>(end - at));
            } else if (what < 7) {
                storage->add_phantom(3, next_id++, SelectionRegion(at, at), phantom(5 + rng() % 60, 4),
                                     static_cast<uint8_t>(rng() % 5));
            } else {
                // The view registers its layout again with another font.
                l.font = rng() % 2 ? narrow_font() : layout_test::test_font();
                // The item's font is what the storage measures with, so changing only the layout's
                // own member would leave the next registration with the old font.
                l.item.font = l.font;
                storage->erase_item(*handle.index);
                handle = storage->insert_item(l.item);
            }
            // Made anew for each step, so it cannot hold an answer from before the edit.
            auto fresh = storage_with_text(text);
            for (PhantomEntry const& e : storage->phantom_entries())
                fresh->add_phantom(e.key, e.id, e.region(), e.run->object, e.kind());
            uint32_t const fresh_index = *fresh->insert_item(l.item).index;
            for (int probe = 0; probe < 8; ++probe) {
                // Probes at - 4 to at + 3, clamped to the text as it is after the edit, hence the
                // new call to size(). With at 1 the positions are 0, 0, 0, 0, 1, 2, 3 and 4; the
                // repeated ones ask the same question again without an edit in between.
                int64_t const p = std::clamp<int64_t>(at - 4 + probe, 0, storage->size());
                layout_point const got = storage->text_to_point(*handle.index, p);
                layout_point const want = fresh->text_to_point(fresh_index, p);
                ASSERT_DOUBLE_EQ(got.x, want.x) << "at " << p;
                ASSERT_DOUBLE_EQ(got.y, want.y) << "at " << p;
                // Each storage is asked with the point it gave itself, so a last-place difference
                // between the two points does not enter the comparison.
                ASSERT_EQ(storage->point_to_text(*handle.index, got, hit_test::any_row),
                          fresh->point_to_text(fresh_index, want, hit_test::any_row))
                    << "at " << p;
            }
        }
    }
}

TEST_F(storage_layout, a_position_taken_to_its_point_and_back_is_the_position) {
    // 60 and 250 are whole numbers of 10-unit letters while 45, 95 and 137 are not, so rows can be
    // filled exactly or end with room to spare.
    double const wraps[] = {FLT_MAX, 45, 60, 95, 137, 250};
    double const tabs[] = {20, 25, 35, 40};
    int const cases = token_testing::property_iterations(12);
    std::mt19937 rng(11);
    for (int c = 0; c < cases && !HasFatalFailure(); ++c) {
        std::u32string const text = layout_test::random_text(rng, 200 + rng() % 700);
        // Tab stops and advances are multiples of 5, so no tab is narrower
        // than the one unit the hit test's target sits left of the point.
        layout l(tabs[rng() % 4], wraps[rng() % 6], rng() % 2, static_cast<float>(rng() % 3),
                 static_cast<float>(rng() % 3));
        SCOPED_TRACE("case " + std::to_string(c) + " wrap " + std::to_string(l.item.wrap_width) + " tab " +
                     std::to_string(l.item.tab_width));
        auto storage = storage_with_text(text);
        uint32_t const index = *storage->insert_item(l.item).index;
        // Only cluster boundaries have to come back unchanged; a position inside a cluster is not
        // tried.
        for (int64_t p : layout_test::cluster_boundaries(text)) {
            // Where a wrap falls at p there are two points for it, and both must lead back to p.
            // This is the one given without a hint.
            layout_point const lower = storage->text_to_point(index, p);
            ASSERT_EQ(storage->point_to_text(index, lower, hit_test::any_row), p) << "at " << p;
            // The end of the upper row, where a wrap falls at p.
            layout_point const upper = storage->text_to_point_hinted(index, p, 0);
            ASSERT_EQ(storage->point_to_text(index, upper, hit_test::any_row), p) << "at " << p;
        }
    }
}

// One edit in the million-line text, with the extent's width and the number of block measurements
// expected after it.
struct keystroke_case {
    char const* name;
    // Line and column of the insertion, and what is typed.
    int64_t line;
    int64_t column;
    // Only the first character is inserted.
    char32_t const* typed;
    double widest;
    // Blocks the edit changes: the line's block, and a new one when the
    // line gains a run and its full block splits.
    unsigned long measured;
};

TEST_F(storage_layout, one_keystroke_in_a_million_lines_measures_only_the_block_it_changes) {
    // Lines "ab" made of two runs each, so that every block of 492 runs ends
    // with a line break.
    int64_t const lines = 1000000;
    // Static, so that the characters outlive the tokens and the storages built from them.
    static std::u32string const word = U"ab";
    static std::u32string const line_break = U"\n";
    std::vector<LexedToken> tokens;
    // Two tokens a line make two million, and a block of 492 runs holds 246 whole lines.
    tokens.reserve(2 * lines);
    for (int64_t i = 0; i < lines; ++i) {
        tokens.push_back(token(word));
        tokens.push_back(token(line_break));
    }
    // With the letter the changed line is 30 of text and 10 of break, 40 in all. With the tab, the
    // text starts at the stop at 40 and reaches 60, and the break ends at 70. The other lines stay
    // 30 wide, so the changed line sets the extent's width.
    keystroke_case const cases[] = {
        // "ab" is 20 wide and the line break 10.
        {"a letter inside a line", 500123, 1, U"x", 40, 1},
        {"a tab before a line's text", 700321, 0, U"\t", 70, 2},
    };
    for (keystroke_case const& k : cases) {
        SCOPED_TRACE(k.name);
        // A new storage for each case, so the first edit neither widens the second case's text nor
        // alters its blocks.
        TokenStorage storage(syntax, tokens.data(), tokens.size());
        layout l(40, FLT_MAX);
        uint32_t const index = *storage.insert_item(l.item).index;
        // Registering may leave blocks waiting to be measured. They are finished before the count
        // is read; otherwise their measuring could be counted as the keystroke's.
        while (storage.measure_deferred_layouts(1 << 20)) {
        }
        unsigned long const before = storage.layout_recomputations();
        storage.insert(3 * k.line + k.column, u32substring(k.typed, k.typed + 1), &scratch);
        // Read before any query, so the count covers the insert alone.
        EXPECT_EQ(storage.layout_recomputations() - before, k.measured);
        LayoutExtent const extent = storage.layout_extent(index);
        // A million breaks end a million rows of 10, and the empty row behind the last break adds
        // another 10.
        EXPECT_EQ(extent.height, 10.0 * lines + 10);
        EXPECT_EQ(extent.width, k.widest);
        layout_point const typed_at = storage.text_to_point(index, 3 * k.line + k.column + 1);
        EXPECT_EQ(typed_at.y, 10.0 * k.line);
    }
}

TEST_F(storage_layout, runs_with_tabs_among_other_characters_lay_out_as_a_walk_reading_every_character) {
    // The walk skips reading a run's characters when the run is known to hold
    // no tab and no line break; these tabs sit inside longer runs.
    static std::u32string const texts[] = {U"x\ty",  U"\t", U"ab\t\tcd", U"  \t", U"\n",     U"w\t",
                                           U"plain", U"\n", U"\tq",     U"  ",   U"sp ace"};
    std::vector<LexedToken> tokens;
    // 1500 runs cannot fit in one block of 492, so the records of several blocks are put together.
    for (int i = 0; i < 1500; ++i) tokens.push_back(token(texts[i % std::size(texts)]));
    TokenStorage storage(syntax, tokens.data(), tokens.size());
    ASSERT_GT(storage.blocks().block_count, 1u);
    // The test means something only if a tab shares a run with other characters. If the storage
    // divided such runs, the checks below would pass without touching that case, so it is looked
    // for first.
    bool tab_among_others = false;
    for (TokenBlock const* b = storage.blocks().first; b; b = b->next)
        for (uint32_t i = 0; i < b->run_count; ++i) {
            u32substring const t = b->runs[i]->text();
            auto const tabs = std::count(t.begin, t.end, U'\t');
            // A run made of tabs alone does not count: \"\\t\" has one tab in one character,
            // \"x\\ty\" one in three.
            tab_among_others |= tabs > 0 && tabs < t.end - t.begin;
        }
    ASSERT_TRUE(tab_among_others) << "the storage split the tabs off";
    // The stops at 25 and 12.5 do not line up with the 10-unit letters, so a tab's width changes
    // with the column it starts in.
    layout const layouts[] = {layout(40, FLT_MAX), layout(25, 130, true, 1, 0), layout(12.5, 60, false)};
    for (layout const& l : layouts) {
        uint32_t const index = *storage.insert_item(l.item).index;
        EXPECT_EQ(check_records(storage, index, l.item), "") << "tab " << l.item.tab_width;
        // The eleven texts are 32 characters together, and 7 shares no factor with 32, so steps of
        // 7 come to every offset within the repeating texts without asking for every position.
        for (int64_t p = 0; p < storage.size(); p += 7) {
            layout_point const at = storage.text_to_point(index, p);
            EXPECT_EQ(storage.point_to_text(index, at, hit_test::any_row),
                      layout_tracking::hit_test_everything(storage, l.item, at, hit_test::any_row))
                << "position " << p;
        }
        // Each layout is registered alone and taken out before the next.
        storage.erase_item(index);
    }
}

// Registers two layouts with different fonts on one text. The runs have room for one cached width
// each, so the layout registered first must still get answers in its own font.
TEST_F(storage_layout, each_layout_measures_with_its_own_font) {
    auto storage = storage_with_text(U"abc\tde\nxy");
    layout wide(40, FLT_MAX);
    layout narrow(35, FLT_MAX);
    narrow.font = narrow_font();
    narrow.item.font = narrow.font;
    uint32_t const first = *storage->insert_item(wide.item).index;
    uint32_t const second = *storage->insert_item(narrow.item).index;
    // 10-unit letters: "abc" 30, the tab to 40, "de" to 60, the break 70.
    LayoutExtent const a = storage->layout_extent(first);
    EXPECT_EQ(a.width, 70);
    EXPECT_EQ(a.height, 20);
    // 7-unit letters: 21, the tab to 35, 49, the break 56; rows 12 high.
    LayoutExtent const b = storage->layout_extent(second);
    EXPECT_EQ(b.width, 56);
    EXPECT_EQ(b.height, 24);
    // Position 9 is the end of the text, behind \"xy\" on the second row: two letters of 10 units,
    // or two of 7.
    EXPECT_EQ(storage->text_to_point(first, 9).x, 20);
    EXPECT_EQ(storage->text_to_point(second, 9).x, 14);

    // The runs cache their widths in the font registered last.
    EXPECT_EQ(storage->measuring_font(), narrow.font.get());
    std::vector<TokenRun const*> runs;
    storage->all_runs(&runs);
    for (TokenRun const* run : runs) {
        // The length is tested first, so that no character of an empty run is read. Runs that
        // start with a tab are left out because a tab's width depends on its column, not on its
        // character count.
        if (run->length == 0 || run->characters()[0] == U'\t') continue;
        EXPECT_EQ(run->width, 7.0f * run->length) << convert_utf32_to_utf8(run->text());
    }
    // The first layout's records must hold in 10-unit letters although the runs' cached widths are
    // now in 7-unit ones.
    EXPECT_EQ(check_records(*storage, first, wide.item), "");
    EXPECT_EQ(check_records(*storage, second, narrow.item), "");
}

TEST_F(storage_layout, erasing_the_first_layout_moves_the_second_to_index_0) {
    std::mt19937 rng(3);
    auto storage = storage_with_text(layout_test::random_text(rng, 30000));
    layout first(40, 120);
    layout second(25, FLT_MAX);
    layout_handle const a = storage->insert_item(first.item);
    layout_handle const b = storage->insert_item(second.item);
    // Both layouts are registered at this point; erasing the first must not change what the second
    // measured.
    LayoutExtent const before = storage->layout_extent(*b.index);
    storage->erase_item(*a.index);
    // Read through the old handle: the storage has renumbered the layout behind it, so a caller
    // holding the handle keeps finding its layout.
    EXPECT_EQ(*b.index, 0u);
    EXPECT_EQ(storage->layout_count(), 1u);
    // Each block keeps one record per layout, in index order, so the erased layout's record has to
    // go from every block or the indices would no longer match.
    for (TokenBlock const* block = storage->blocks().first; block; block = block->next)
        ASSERT_EQ(block->layouts.size(), 1u);
    EXPECT_EQ(check_records(*storage, 0, second.item), "");
    LayoutExtent const after = storage->layout_extent(0);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}

TEST_F(storage_layout, an_empty_text_is_one_empty_row) {
    TokenStorage storage(syntax);
    // A row is 3 of top padding, 10 of line and 2 of bottom padding. That gives the height of 15,
    // and the position's y of 3, below the top padding.
    layout l(40, FLT_MAX, false, 3, 2);
    uint32_t const index = *storage.insert_item(l.item).index;
    LayoutExtent const extent = storage.layout_extent(index);
    EXPECT_EQ(extent.width, 0);
    EXPECT_EQ(extent.height, 15);
    EXPECT_EQ(extent.open_row_height, 15);
    EXPECT_EQ(storage.text_to_point(index, 0).x, 0);
    EXPECT_EQ(storage.text_to_point(index, 0).y, 3);
    // The only position there is.
    EXPECT_EQ(storage.point_to_text(index, {5, 5}, hit_test::any_row), 0);
}

struct outside_case {
    char const* name;
    layout_point point;
    hit_test::mode_t mode;
    // -1: the size of the text.
    int64_t expected;
};

TEST_F(storage_layout, points_outside_the_rows_give_the_start_or_the_end) {
    std::u32string const text = U"first line\nsecond\nthird and last";
    auto storage = storage_with_text(text);
    layout l(40, FLT_MAX, false, 4, 0);
    uint32_t const index = *storage->insert_item(l.item).index;
    // Rows 14 high: the text ends at y 42.
    outside_case const cases[] = {
        {"above the first row, rows from above", {30, -20}, hit_test::rows_from_above, 0},
        {"in the first row's top padding, rows from above", {30, 1}, hit_test::rows_from_above, 3},
        {"below the last row, any row", {30, 500}, hit_test::any_row, -1},
        {"below the last row, rows below", {30, 500}, hit_test::rows_below, -1},
        {"above the first row, any row", {30, -20}, hit_test::any_row, 3},
        {"inside the second row", {21, 20}, hit_test::any_row, 13},
    };
    for (outside_case const& c : cases) {
        int64_t const expected = c.expected < 0 ? storage->size() : c.expected;
        EXPECT_EQ(storage->point_to_text(index, c.point, c.mode), expected) << c.name;
    }
}

TEST_F(storage_layout, the_end_of_the_text_stays_in_front_of_an_inline_phantom_there) {
    struct phantom_case {
        uint8_t kind;
        double x;
    };
    // "abc" is 30 wide and the phantom 25: only kind 4 leaves the end in front of it.
    phantom_case const cases[] = {{4, 30}, {0, 55}};
    for (phantom_case const& c : cases) {
        auto storage = storage_with_text(U"abc");
        storage->add_phantom(1, 1, SelectionRegion(3, 3), phantom(25, 10), c.kind);
        layout l(40, FLT_MAX);
        uint32_t const index = *storage->insert_item(l.item).index;
        EXPECT_EQ(storage->text_to_point(index, 3).x, c.x) << "kind " << int(c.kind);
        // The phantom takes up its 25 units of the row either way; the kind only decides on which
        // side of it the position lies.
        EXPECT_EQ(storage->layout_extent(index).width, 55) << "kind " << int(c.kind);
    }
}

TEST_F(storage_layout, a_layout_without_a_font_lays_nothing_out) {
    auto storage = storage_with_text(U"some text\nmore");
    // A default item has no font. The storage must accept it and give it an index like any other.
    uint32_t const index = *storage->insert_item(LayoutItem()).index;
    std::u32string const typed = U"!";
    // An edit has to get through with such a layout registered, too.
    storage->insert(4, u32substring(typed), &scratch);
    LayoutExtent const extent = storage->layout_extent(index);
    EXPECT_EQ(extent.width, 0);
    EXPECT_EQ(extent.height, 0);
    EXPECT_EQ(storage->text_to_point(index, 3).x, 0);
    // With no height at all, a point at y 10 is below the text and gives its end.
    EXPECT_EQ(storage->point_to_text(index, {10, 10}, hit_test::any_row), storage->size());
    // No layout has index 7, since only one is registered. The query still answers, with the start
    // for a point above the text.
    EXPECT_EQ(storage->point_to_text(7, {10, -1}, hit_test::any_row), 0);
}

}  // namespace

namespace {

// Compares the hit test with a reference that looks at every candidate, so a block wrongly passed
// over on the way down shows up as a different position.
TEST_F(storage_layout, the_tree_descent_finds_what_a_walk_over_every_block_finds) {
    int const cases = token_testing::property_iterations(4);
    std::mt19937 rng(23);
    for (int c = 0; c < cases && !HasFatalFailure(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        laid_out_text const t = random_laid_out_text(rng);
        auto const& storage = t.storage;
        uint32_t const index = t.index;
        double const height = t.height;
        for (int k = 0; k < 150; ++k) {
            // The ranges go past the text on each side except possibly the right, where an
            // unwrapped row may be longer than 300. Points above, below and left of the rows are
            // therefore among those tried.
            layout_point const point{std::uniform_real_distribution<>(-20, 300)(rng),
                                    std::uniform_real_distribution<>(-30, height + 30)(rng)};
            auto const mode = static_cast<hit_test::mode_t>(rng() % 3);
            ASSERT_EQ(storage->point_to_text(index, point, mode),
                      layout_tracking::hit_test_everything(*storage, t.l->item, point, mode))
                << "point " << point.x << ", " << point.y << " mode " << int(mode);
        }
    }
}

TEST_F(storage_layout, a_walk_over_a_range_reports_every_unit_of_its_rows_as_the_whole_walk_does) {
    // The units of rows that start in [top, bottom], in order.
    auto rows_in = [](std::vector<layout_unit> const& units, double top, double bottom) {
        std::vector<std::tuple<int, int64_t, int64_t, double, double>> kept;
        for (layout_unit const& u : units)
            if (u.left_top >= top && u.left_top <= bottom)
                kept.emplace_back(u.kind, u.begin, u.end, u.left_x, u.left_top);
        return kept;
    };
    std::mt19937 rng(29);
    int const cases = token_testing::property_iterations(4);
    for (int c = 0; c < cases && !HasFatalFailure(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        laid_out_text const t = random_laid_out_text(rng);
        auto const& storage = t.storage;
        uint32_t const index = t.index;
        double const height = t.height;
        layout_test::recorder whole;
        // From -1 to height + 1, so that rows at the very top and bottom are inside the range.
        storage->walk_layout(index, -1, height + 1, &whole);
        for (int k = 0; k < 40; ++k) {
            double const top = std::uniform_real_distribution<>(0, height)(rng);
            // Up to 400 high and free to go past the end of the text, where the walk has to stop
            // by itself.
            double const bottom = top + std::uniform_real_distribution<>(0, 400)(rng);
            layout_test::recorder ranged;
            storage->walk_layout(index, top, bottom, &ranged);
            // Exact equality is right here: both walks read the same records of the same storage.
            ASSERT_EQ(rows_in(ranged.units, top, bottom), rows_in(whole.units, top, bottom))
                << "from " << top << " to " << bottom;
        }
    }
}

}  // namespace

namespace {

TEST_F(storage_layout, a_position_right_behind_an_inline_phantom_stays_in_front_of_it_across_blocks) {
    // 1000 letters of one run each: the first block ends after letter 492.
    static std::u32string const letter = U"a";
    std::vector<LexedToken> tokens(1000, token(letter));
    struct phantom_case {
        int64_t at;
        char const* where;
    };
    // Either way the phantom run starts a block: adding it splits the full
    // first block, or it follows that block's last run.
    phantom_case const cases[] = {{100, "inside the first block"}, {492, "at the first block's end"}};
    for (phantom_case const& c : cases) {
        TokenStorage storage(syntax, tokens.data(), tokens.size());
        // Position 492 is a block boundary only while a full block holds 492 runs. If that number
        // changes, this stops the test before its second case loses its meaning.
        ASSERT_EQ(storage.blocks().first->run_count, 492u);
        storage.add_phantom(1, 1, SelectionRegion(c.at, c.at), phantom(25, 10), 4);
        layout l(40, FLT_MAX);
        uint32_t const index = *storage.insert_item(l.item).index;
        // The letters before are 10 wide each; the phantom comes after them.
        EXPECT_EQ(storage.text_to_point(index, c.at).x, 10.0 * c.at) << c.where;
        // The next letter ends behind the phantom's 25 units: for position 100 the two answers are
        // 1000 and 1035, for 492 they are 4920 and 4955.
        EXPECT_EQ(storage.text_to_point(index, c.at + 1).x, 10.0 * (c.at + 1) + 25) << c.where;
    }
}

// A text laid out twice: once measured whole when the layout is added, once
// measured as the queries and slices reach its blocks. Every answer of the
// second must be the first's, and the second's records, once all measured,
// the ones a walk from the text's start gives.
class deferred_layout : public storage_layout {
protected:
    struct twin {
        std::unique_ptr<TokenStorage> storage;
        uint32_t index = 0;
    };

    // Each phantom is given as begin, end, width, height and kind, and its id is its place in the
    // list, so two calls with the same arguments build the same text and phantoms.
    twin make(std::u32string const& text, std::vector<std::tuple<int64_t, int64_t, double, double, uint8_t>> const& phantoms,
              layout const& l, unsigned long deferral_blocks) {
        twin t;
        t.storage = storage_with_text(text);
        for (size_t k = 0; k < phantoms.size(); ++k) {
            auto const& [a, b, width, height, kind] = phantoms[k];
            t.storage->add_phantom(1, k, SelectionRegion(a, b), phantom(width, height), kind);
        }
        // Set before insert_item, which is where the layout is measured or left waiting. The tests
        // pass ULONG_MAX to have it measured whole and 0 to leave it waiting.
        t.storage->set_layout_deferral_blocks(deferral_blocks);
        t.index = *t.storage->insert_item(l.item).index;
        return t;
    }
};

TEST_F(deferred_layout, answers_every_query_as_the_layout_measured_whole) {
    using recorded = std::vector<std::tuple<int, int64_t, int64_t, double, double, double, double>>;
    // Both ends of every unit are kept, and the tuples compare exactly, without a tolerance.
    auto units = [](layout_test::recorder const& r) {
        recorded out;
        for (layout_unit const& u : r.units)
            out.emplace_back(u.kind, u.begin, u.end, u.left_x, u.left_top, u.right_x, u.right_top);
        return out;
    };
    int const cases = token_testing::property_iterations(6);
    std::mt19937 rng(31);
    for (int c = 0; c < cases && !HasFatalFailure(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        std::u32string const text = layout_test::random_text(rng, 20000 + rng() % 20000);
        std::vector<std::tuple<int64_t, int64_t, double, double, uint8_t>> phantoms;
        for (int k = 0; k < 20; ++k)
            phantoms.emplace_back(rng() % text.size(), rng() % text.size(), 5 + rng() % 50, 4 + rng() % 30,
                                  static_cast<uint8_t>(rng() % 5));
        layout const l(40, rng() % 2 ? FLT_MAX : 70 + rng() % 200, rng() % 2, static_cast<float>(rng() % 6),
                       static_cast<float>(rng() % 3));
        twin whole = make(text, phantoms, l, ULONG_MAX);
        twin parts = make(text, phantoms, l, 0);
        // Without waiting blocks the two storages would be the same and the case would prove
        // nothing.
        ASSERT_NE(parts.storage->first_estimated_block(parts.index), nullptr);
        ASSERT_GT(parts.storage->blocks().block_count, 4u);
        EXPECT_EQ(token_storage_check::check(*parts.storage), "");
        for (int k = 0; k < 60 && !HasFatalFailure(); ++k) {
            TokenStorage& w = *whole.storage;
            TokenStorage& p = *parts.storage;
            // Queries reach further down the text as the case goes on, so
            // that most run while the text is still partly measured.
            double const height = w.layout_extent(whole.index).height;
            // The height comes from the storage measured whole, since the other's is partly an
            // estimate. At k 0 the points reach down to a sixtieth of the text and 30 more, at k
            // 59 to its whole height and 30 more.
            double const y = std::uniform_real_distribution<>(-30, 30 + height * (k + 1) / 60)(rng);
            int64_t const position = static_cast<int64_t>(rng() % (w.size() * (k + 1) / 60 + 1));
            unsigned const what = rng() % 7;
            SCOPED_TRACE("step " + std::to_string(k) + " query " + std::to_string(what));
            if (what == 0) {
                layout_point const point{std::uniform_real_distribution<>(-20, 300)(rng), y};
                auto const mode = static_cast<hit_test::mode_t>(rng() % 3);
                ASSERT_EQ(p.point_to_text(parts.index, point, mode), w.point_to_text(whole.index, point, mode));
            } else if (what == 1) {
                double const hint = rng() % 2 ? -1 : std::uniform_real_distribution<>(0, 300)(rng);
                layout_point const a = p.text_to_point_hinted(parts.index, position, hint);
                layout_point const b = w.text_to_point_hinted(whole.index, position, hint);
                ASSERT_EQ(a.x, b.x);
                ASSERT_EQ(a.y, b.y);
            } else if (what == 2) {
                double const bottom = y + std::uniform_real_distribution<>(0, 400)(rng);
                layout_test::recorder a, b;
                p.walk_layout(parts.index, y, bottom, &a);
                w.walk_layout(whole.index, y, bottom, &b);
                ASSERT_EQ(units(a), units(b));
                ASSERT_EQ(p.layout_blocks_range(parts.index, y, bottom), w.layout_blocks_range(whole.index, y, bottom));
            } else if (what == 3) {
                // May lie behind the end of the text; both storages get the same end and must
                // treat it alike.
                int64_t const end = position + static_cast<int64_t>(rng() % 3000);
                layout_test::recorder a, b;
                layout_state const sa = p.walk_layout_range(parts.index, position, end, &a);
                layout_state const sb = w.walk_layout_range(whole.index, position, end, &b);
                ASSERT_EQ(units(a), units(b));
                // The state the walk ends in has to agree as well, not only the units it reported.
                ASSERT_TRUE(layout_tracking::same_layout_state(sa, sb));
            } else if (what == 4) {
                // Measures a little more in one storage only. No answer may change through it,
                // which the following steps test.
                p.measure_deferred_layouts(1 + rng() % 3);
            } else {
                // The same edit in both, inside or beyond the measured part.
                std::u32string const typed = layout_test::random_text(rng, rng() % 2 ? 1 : 1 + rng() % 1500);
                int64_t const at = static_cast<int64_t>(rng() % (w.size() + 1));
                int64_t const cut = std::min<int64_t>(w.size(), at + rng() % 40);
                // The text and positions are drawn before the loop, so both storages get the same
                // edit.
                for (TokenStorage* s : {&w, &p}) {
                    s->erase(SelectionRegion(at, cut), &scratch);
                    s->insert(at, u32substring(typed), &scratch);
                }
            }
            ASSERT_EQ(token_storage_check::check(p), "");
        }
        // The call returns false once nothing is left to measure. Random portions make the
        // measuring stop at different blocks on its way to the end.
        while (parts.storage->measure_deferred_layouts(1 + rng() % 50)) {
        }
        EXPECT_EQ(parts.storage->first_estimated_block(parts.index), nullptr);
        LayoutExtent const a = parts.storage->layout_extent(parts.index);
        LayoutExtent const b = whole.storage->layout_extent(whole.index);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(check_records(*parts.storage, parts.index, l.item), "");
        EXPECT_EQ(token_storage_check::check(*parts.storage), "");
    }
}

TEST_F(deferred_layout, estimates_the_waiting_blocks_by_their_line_breaks_and_corrects_them) {
    std::u32string text;
    for (int line = 0; line < 40000; ++line) text += U"word and word\n";
    // No wrapping, so each line is one row and the count of line breaks is a close estimate of the
    // height.
    layout const l(40, FLT_MAX);
    twin parts = make(text, {}, l, 0);
    twin whole = make(text, {}, l, ULONG_MAX);
    double const row = l.params().base_line_height;
    // Nothing measured yet: one row a line break, the last row not counted.
    EXPECT_EQ(parts.storage->layout_extent(parts.index).height, 40000 * row);
    EXPECT_EQ(parts.storage->layout_extent(parts.index).width, 0);
    // Asking for the extent twice has measured nothing: it is answered from the estimates.
    EXPECT_EQ(parts.storage->layout_recomputations(), 0u);
    // The first screen measures only the blocks it shows.
    layout_test::recorder shown;
    parts.storage->walk_layout(parts.index, 0, 50 * row, &shown);
    EXPECT_LT(parts.storage->layout_recomputations(), 4u);
    // Already right after the first screen, because all lines are the same and the widest row is
    // among those measured.
    EXPECT_EQ(parts.storage->layout_extent(parts.index).width, whole.storage->layout_extent(whole.index).width);
    // A position near the end measures everything before it.
    layout_point const end = parts.storage->text_to_point(parts.index, parts.storage->size() - 3);
    EXPECT_EQ(end.y, 39999 * row);
    // The estimate has grown by the empty row behind the last break, which it had left out.
    EXPECT_EQ(parts.storage->layout_extent(parts.index).height, whole.storage->layout_extent(whole.index).height);
}

TEST_F(deferred_layout, hit_tests_just_above_the_first_waiting_block_as_the_layout_measured_whole) {
    // The first hit test of a fresh layout measures until the first waiting
    // block starts below the point; a taller row there may still hold the
    // nearest candidate.
    std::mt19937 rng(37);
    int const cases = token_testing::property_iterations(2);
    for (int c = 0; c < cases && !HasFatalFailure(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        std::u32string const text = layout_test::random_text(rng, 12000);
        std::vector<std::tuple<int64_t, int64_t, double, double, uint8_t>> phantoms;
        // The phantoms are 20 to 79 high against a line of 10, which makes rows of very uneven
        // height next to the block boundaries.
        for (int k = 0; k < 60; ++k)
            phantoms.emplace_back(rng() % text.size(), rng() % text.size(), 5 + rng() % 50, 20 + rng() % 60,
                                  static_cast<uint8_t>(rng() % 5));
        layout const l(40, 70 + rng() % 200, rng() % 2, static_cast<float>(rng() % 6), static_cast<float>(rng() % 3));
        twin whole = make(text, phantoms, l, ULONG_MAX);
        std::vector<double> tops;
        double top = 0;
        for (TokenBlock const* b = whole.storage->blocks().first; b; b = b->next) {
            // The running sum after a block is the y where the next one starts, so tops holds the
            // boundaries at which a partly measured layout may stop.
            top += b->layouts[whole.index].rows_height;
            tops.push_back(top);
        }
        for (double const boundary : tops) {
            // All three distances are less than one line's height, so the point stays close above
            // the boundary.
            for (double const above : {0.5, 3.0, 9.0}) {
                // A new storage for every point: a query leaves the blocks it measured behind, and
                // a second one on the same storage would no longer meet the waiting block at this
                // boundary.
                twin parts = make(text, phantoms, l, 0);
                layout_point const point{std::uniform_real_distribution<>(-20, 300)(rng), boundary - above};
                auto const mode = static_cast<hit_test::mode_t>(rng() % 3);
                ASSERT_EQ(parts.storage->point_to_text(parts.index, point, mode),
                          whole.storage->point_to_text(whole.index, point, mode))
                    << "point " << point.x << ", " << point.y << " mode " << int(mode);
            }
        }
    }
}

}  // namespace
