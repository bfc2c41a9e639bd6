/*
 * Checks how runs of text are laid out in rows, how a position is located among them and how a
 * point is turned back into a position. Small tables hold places worked out by hand, with letters
 * 10 wide and rows 10 high. Random texts with folds, phantoms, varied run widths and wraps then
 * compare the block functions with plain searches over the units that a full walk reports. A run
 * list's text has to be final before runs are added, since they point into it; a layout then
 * supplies the params for the walk.
 */
#include "tandril/text/token/storage/layout_walk.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "tandril/text/token/storage/layout_hit_test.h"
#include "tandril/text/token/storage/layout_locate.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/token/storage/layout_test_helpers.h"

using namespace layout_test;

namespace {

// The text with '|' where runs are cut; line breaks are runs of their own.
run_list runs_of(std::u32string const& marked, ScopeName const* scope) {
    // The marks are taken out before any run is added, because a run holds pointers into
    // `list.text` and appending could move its characters. U"ab|cd|ef\ng|hi" gives the cuts 2, 4,
    // 8 and 10, and the runs "ab", "cd", "ef", the line break, "g" and "hi".
    run_list list;
    std::vector<size_t> cuts;
    for (char32_t c : marked) {
        if (c == U'|') {
            cuts.push_back(list.text.size());
        } else {
            list.text += c;
        }
    }
    // The end of the text closes the last piece; without this cut, whatever follows the last '|'
    // would get no run.
    cuts.push_back(list.text.size());
    size_t at = 0;
    for (size_t cut : cuts) {
        // A cut at the place already reached, as two marks in a row would give, adds nothing, so
        // no empty run arises.
        while (at < cut) {
            // With no line break left, find gives npos, the largest size_t, and min falls back to
            // the cut.
            size_t const end = list.text[at] == U'\n' ? at + 1 : std::min(list.text.find(U'\n', at), cut);
            list.add(at, end, scope);
            at = end;
        }
    }
    return list;
}

// Treats the whole list as one block that starts at position 0, so `position` is simply an index
// into `list.text`.
located_position locate(layout_params const& params, run_list const& list, int64_t position) {
    return locate_in_block(params, list.runs.data(), list.runs.size(), 0, initial_layout_state(params), position);
}

// Measures the list as the first block of a text. The entry state is the input of measure_block
// and has to be set before the call; the exit state, heights and widest row are what it fills in.
BlockLayoutRecord record_of(layout_params const& params, run_list const& list) {
    BlockLayoutRecord record;
    record.entry = initial_layout_state(params);
    measure_block(params, list.runs.data(), list.runs.size(), 0, &record);
    return record;
}

// Runs the hit test over the list as a single block with its top at y 0. The result is -1 when no
// row was acceptable in the given mode, or when there are no runs at all.
int64_t hit(layout_params const& params, run_list const& list, double x, double y,
            hit_test::mode_t mode = hit_test::any_row) {
    hit_test test(x, y, mode);
    hit_test_block(params, list.runs.data(), list.runs.size(), 0, initial_layout_state(params), 0, &test);
    return test.best_position;
}

enum class scope_kind { prose, code, comment };

// One row of the placement table: a text marked as for runs_of, the layout's settings, and the
// place expected for one position.
struct placement_case {
    char const* name;
    std::u32string text;
    double tab_width;
    double wrap_width;
    bool indent_wrapped;
    scope_kind scope;
    // Index into the text without its '|' marks: in U"ab|\tx" the x is at 3, not 4.
    int64_t position;
    // Where the character at the position goes: x and row top (rows 10 high).
    double x;
    double top;
};

// Gives the tests scope names to put on their runs. The scope matters to wrapping, since code
// continues one tab stop further in than a comment does.
class layout_walk : public ::testing::Test {
protected:
    ScopeName const* scope_of(scope_kind kind) const {
        return kind == scope_kind::code ? names.code : kind == scope_kind::comment ? names.comment : names.prose;
    }
    // The base class of `scopes` calls init_core before the table member interns anything.
    // GoogleTest builds a new fixture for each test, so these pointers must not be kept from one
    // test to the next.
    scopes names;
};

// A cluster that would end exactly at the wrap width already wraps: of fifteen letters in a row
// 100 wide, nine stay and position 9 goes to the next row. For the indented code, the tab ends at
// 40 and the a's with their space at 140; ten b's would reach 240, past 200, so they move to 40 +
// 40 = 80. Fifteen b's would reach 230 even from there, so the run is broken where it stands and
// its rest starts at 40.
TEST_F(layout_walk, places_characters_by_the_rules) {
    std::u32string const fifteen_b(15, U'b');
    placement_case const cases[] = {
        {"tab at x 0 is one stop wide", U"\tx", 40, FLT_MAX, false, scope_kind::prose, 1, 40, 0},
        {"tab after text goes to the next stop", U"ab|\tx", 40, FLT_MAX, false, scope_kind::prose, 3, 40, 0},
        {"tabs inside a run still go to stops", U"ab\tx", 40, FLT_MAX, false, scope_kind::prose, 3, 40, 0},
        {"no wrap width never wraps", std::u32string(2000, U'a'), 40, FLT_MAX, false, scope_kind::prose, 1999,
         19990, 0},
        {"a run that does not fit moves to the next row", U"aaaa |bbbb", 40, 70, false, scope_kind::prose, 5, 0,
         10},
        {"code continues one stop in", U"\t|aaaaaaaaa |bbbbbbbbbb", 40, 200, true, scope_kind::code, 11, 80, 10},
        {"a comment continues at the indentation", U"\t|aaaaaaaaa |bbbbbbbbbb", 40, 200, true,
         scope_kind::comment, 11, 40, 10},
        {"without indenting, code continues one stop in", U"\t|aaaaaaaaa |bbbbbbbbbb", 40, 200, false,
         scope_kind::code, 11, 40, 10},
        {"too wide even there: broken, first part stays", U"\t|aaaaaaaaa |" + fifteen_b, 40, 200, true,
         scope_kind::code, 15, 180, 0},
        {"too wide even there: the rest starts at the indentation", U"\t|aaaaaaaaa |" + fifteen_b, 40, 200, true,
         scope_kind::code, 16, 40, 10},
        {"a piece wider than the row breaks inside", std::u32string(15, U'a'), 40, 100, false, scope_kind::prose, 9,
         0, 10},
        {"it keeps what fits on the first row", std::u32string(15, U'a'), 40, 100, false, scope_kind::prose, 8, 80,
         0},
        {"a cluster wider than the row stays on its row", U"\u4E2D\u4E2D", 40, 15, false, scope_kind::prose, 0, 0, 0},
        {"the next such cluster wraps", U"\u4E2D\u4E2D", 40, 15, false, scope_kind::prose, 1, 0, 10},
        {"breaks fall between clusters", U"a\u0301a\u0301a\u0301", 40, 25, false, scope_kind::prose, 4, 0, 10},
        {"a wrapped tab keeps the width it had along the line", U"aaaaa|\t|x", 40, 60, false, scope_kind::prose, 6,
         30, 10},
    };
    for (placement_case const& c : cases) {
        layout l(c.tab_width, c.wrap_width, c.indent_wrapped);
        run_list const list = runs_of(c.text, scope_of(c.scope));
        located_position const at = locate(l.params(), list, c.position);
        // A position at a wrap has two points; `before_next` is the one where the character after
        // it is drawn, which is what the table lists.
        EXPECT_DOUBLE_EQ(at.before_next.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(at.before_next.y, c.top) << c.name;
    }
}

TEST_F(layout_walk, a_tab_just_short_of_a_stop_reaches_the_next) {
    layout l(40, FLT_MAX);
    // The layout's item shares this font object, so an advance set after construction still
    // reaches the walk. The y ends 0.0005 before the stop at 40; a tab that thin would be
    // invisible, so it goes on to 80.
    l.font->set_advance(U'y', 39.9995f);
    run_list const list = runs_of(U"y|\tx", names.prose);
    EXPECT_NEAR(locate(l.params(), list, 2).before_next.x, 80, 1e-3);
}

TEST_F(layout_walk, a_dedent_counts_every_level_it_drops_through) {
    layout l(40, FLT_MAX);
    // The lines are indented by three tabs and then by one, so the second drops from level 3 to
    // level 1. Levels 1, 2 and 3 must each end with a count of 1.
    run_list const list = runs_of(U"\t\t\t|x\n\t|x\n", names.prose);
    layout_state const exit = record_of(l.params(), list).exit;
    EXPECT_EQ(exit.indent_level, 1);
    // The 28 elements without an initializer are zero, so the comparison also proves that no
    // deeper level was counted.
    int16_t const expected[32] = {0, 1, 1, 1};
    // Copied into vectors because comparing the arrays themselves would compare addresses rather
    // than counters.
    EXPECT_EQ(std::vector<int16_t>(exit.level_histogram, exit.level_histogram + 32),
              std::vector<int16_t>(expected, expected + 32));
}

TEST_F(layout_walk, records_rows_widths_and_the_open_row) {
    // With padding of 2 above and 3 below, a row is 15 high. The two rows ended by line breaks
    // make 30, and the row of "x", not yet ended, is kept apart as the open row's 15.
    layout l(40, FLT_MAX, false, 2, 3);
    run_list const list = runs_of(U"ab\ncdef\nx", names.prose);
    BlockLayoutRecord const r = record_of(l.params(), list);
    EXPECT_DOUBLE_EQ(r.rows_height, 30);
    EXPECT_DOUBLE_EQ(r.open_row_height, 15);
    // The widest row counts its line break's advance.
    EXPECT_DOUBLE_EQ(r.widest_row, 50);
    EXPECT_DOUBLE_EQ(r.exit.x, 10);
    EXPECT_DOUBLE_EQ(r.exit.line_x, 10);
}

TEST_F(layout_walk, a_wrapped_position_has_two_points) {
    // Padding above makes each row 14 high and is added to the reported y as well, so the second
    // row's point lies at 14 + 4 = 18.
    layout l(40, 100, false, 4, 0);
    run_list const list = runs_of(std::u32string(15, U'a'), names.prose);
    located_position const at = locate(l.params(), list, 9);
    EXPECT_DOUBLE_EQ(at.after_previous.x, 90);
    EXPECT_DOUBLE_EQ(at.after_previous.y, 4);
    EXPECT_DOUBLE_EQ(at.before_next.x, 0);
    EXPECT_DOUBLE_EQ(at.before_next.y, 18);
    // At the end of the text no character follows, so both points are the same: six letters into
    // the second row, at x 60.
    located_position const end = locate(l.params(), list, 15);
    EXPECT_DOUBLE_EQ(end.before_next.x, 60);
    EXPECT_DOUBLE_EQ(end.after_previous.x, 60);
    EXPECT_DOUBLE_EQ(end.before_next.y, 18);
}

TEST_F(layout_walk, folded_text_is_one_marker) {
    layout l(40, FLT_MAX);
    // The fold hides positions 2 to 7, the line break among them, so "hi" goes on in the first row
    // after the marker, at 20 + 22 = 42.
    l.fold(2, 8);
    run_list const list = runs_of(U"ab|cd|ef\ng|hi", names.prose);
    // Hidden: "cdef\ng"; the marker is 22 wide for rows below 28.
    EXPECT_DOUBLE_EQ(locate(l.params(), list, 8).before_next.x, 42);
    EXPECT_DOUBLE_EQ(locate(l.params(), list, 8).before_next.y, 0);
    EXPECT_DOUBLE_EQ(locate(l.params(), list, 2).before_next.x, 20);
    // The marker spans x 20 to 42, and only its two ends can be hit: 25 is nearer the left one,
    // position 2, and 40 nearer the right one, position 8. Nothing inside the fold is ever the
    // answer.
    EXPECT_EQ(hit(l.params(), list, 25, 5), 2);
    EXPECT_EQ(hit(l.params(), list, 40, 5), 8);
    BlockLayoutRecord const r = record_of(l.params(), list);
    // The hidden line break ends no row, so the block consists of its open row alone.
    EXPECT_DOUBLE_EQ(r.rows_height, 0);
    EXPECT_DOUBLE_EQ(r.exit.x, 62);
}

TEST_F(layout_walk, a_marker_that_does_not_fit_starts_a_row) {
    layout l(40, 50);
    // "abc" ends at 30, and the marker's 22 would reach 52 in a row 50 wide. The marker wraps
    // whole, and "f" follows it at 22 in the second row.
    l.fold(3, 5);
    run_list const list = runs_of(U"abcdef", names.prose);
    located_position const at = locate(l.params(), list, 3);
    EXPECT_DOUBLE_EQ(at.after_previous.x, 30);
    EXPECT_DOUBLE_EQ(at.before_next.x, 0);
    EXPECT_DOUBLE_EQ(at.before_next.y, 10);
    EXPECT_DOUBLE_EQ(locate(l.params(), list, 5).before_next.x, 22);
}

TEST_F(layout_walk, phantoms_take_room_by_kind) {
    // The phantom stands after "ab", at x 20. Inline it is offered the 80 left in the row and
    // pushes "cd" to 50; the row takes its height of 20. Kinds outside the text leave "cd" at 20
    // and add their 20 to the row's 10. Where the full 100 is offered, the widest row counts that
    // width and not the phantom's own 30: 20 + 100 for kinds 3 and 7, 0 + 100 for kind 2.
    struct phantom_case {
        char const* name;
        uint8_t kind;
        // Where "cd" goes after "ab" and the phantom (30 wide, 20 high).
        double x;
        double top;
        double rows_height;
        double widest;
        // What the phantom was offered: available width and start x.
        double asked_width;
    };
    phantom_case const cases[] = {
        {"inline: beside the text, the row grows", 0, 50, 0, 20, 80, 100},
        {"kind 4 is inline too", 4, 50, 0, 20, 80, 100},
        {"below the row", 1, 20, 0, 30, 50, 80},
        {"above the row", 3, 20, 20, 30, 120, 100},
        {"below, placed at x 0", 2, 20, 0, 30, 100, 100},
        {"other kinds: below, at x", 7, 20, 0, 30, 120, 100},
    };
    for (phantom_case const& c : cases) {
        layout l(40, 100);
        // The run list gets a plain pointer, so this owner has to live as long as the list is
        // walked.
        SP<fixed_phantom> phantom(new fixed_phantom(30, 20));
        run_list list;
        list.text = U"abcd\n";
        list.add(0, 2, names.prose);
        list.add_phantom(2, phantom.get(), c.kind);
        list.add(2, 4, names.prose);
        list.add(4, 5, names.prose);
        std::vector<layout_unit> const units = units_of(l.params(), list);
        // The units are "a", "b", the phantom and then "c"; the assertion below makes sure that
        // the index still means "c".
        layout_unit const& c_unit = units[3];
        ASSERT_EQ(c_unit.begin, 2) << c.name;
        EXPECT_DOUBLE_EQ(c_unit.left_x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(c_unit.left_top, c.top) << c.name;
        BlockLayoutRecord const r = record_of(l.params(), list);
        EXPECT_DOUBLE_EQ(r.rows_height, c.rows_height) << c.name;
        EXPECT_DOUBLE_EQ(r.widest_row, c.widest) << c.name;
        EXPECT_DOUBLE_EQ(phantom->asked_width, c.asked_width) << c.name;
        // The start x passed is that of the text before the phantom for every kind, even for kind
        // 2, which is then placed at x 0.
        EXPECT_DOUBLE_EQ(phantom->asked_x, 20) << c.name;
    }
}

TEST_F(layout_walk, folded_phantoms_are_skipped) {
    layout l(40, 100);
    l.fold(1, 3);
    SP<fixed_phantom> phantom(new fixed_phantom(30, 20));
    run_list list;
    list.text = U"abcd";
    list.add(0, 2, names.prose);
    list.add_phantom(2, phantom.get(), 0);
    list.add(2, 4, names.prose);
    BlockLayoutRecord const r = record_of(l.params(), list);
    EXPECT_DOUBLE_EQ(r.exit.x, 10 + 22 + 10);
    EXPECT_DOUBLE_EQ(r.open_row_height, 10);
    // Still the initial -1: a phantom inside a fold is not even measured, and its height of 20
    // does not reach the row.
    EXPECT_DOUBLE_EQ(phantom->asked_width, -1);
}

TEST_F(layout_walk, locating_right_after_a_phantom) {
    // Both points expected for the position at which a phantom stands. In the third case the
    // phantom fills y 10 to 30 above "cd", so the text before it ends at 10 while the next
    // character is drawn at 30.
    struct after_phantom_case {
        char const* name;
        std::u32string text;
        size_t at;
        uint8_t kind;
        layout_point after_previous;
        layout_point before_next;
    };
    after_phantom_case const cases[] = {
        {"kind 4 inline: in front of it", U"abcd", 2, 4, {20, 0}, {20, 0}},
        {"kind 0 inside a row: in front of it", U"abcd", 2, 0, {20, 0}, {20, 0}},
        {"above a row's start: the row after it", U"ab\ncd", 3, 3, {0, 10}, {0, 30}},
        {"kind 4 at a row's start: in front of it", U"ab\ncd", 3, 4, {0, 10}, {0, 10}},
    };
    for (after_phantom_case const& c : cases) {
        layout l(40, 100);
        SP<fixed_phantom> phantom(new fixed_phantom(30, 20));
        run_list list;
        list.text = c.text;
        // A line break must be a run of its own, so a text of two lines needs two runs ahead of
        // the phantom instead of one.
        size_t const line_end = c.text.find(U'\n');
        if (line_end != std::u32string::npos) {
            list.add(0, line_end, names.prose);
            list.add(line_end, line_end + 1, names.prose);
        } else {
            list.add(0, c.at, names.prose);
        }
        list.add_phantom(c.at, phantom.get(), c.kind);
        list.add(c.at, c.text.size(), names.prose);
        located_position const p = locate(l.params(), list, static_cast<int64_t>(c.at));
        EXPECT_DOUBLE_EQ(p.after_previous.x, c.after_previous.x) << c.name;
        EXPECT_DOUBLE_EQ(p.after_previous.y, c.after_previous.y) << c.name;
        EXPECT_DOUBLE_EQ(p.before_next.x, c.before_next.x) << c.name;
        EXPECT_DOUBLE_EQ(p.before_next.y, c.before_next.y) << c.name;
    }
}

TEST_F(layout_walk, a_phantom_earlier_in_the_row_leaves_later_wraps_alone) {
    // "ab", the phantom and "c" end at 20 + 30 + 10 = 60, and five more letters would reach 110.
    // Position 3 follows "c" and not the phantom, so its second point must stay at the start of
    // the next row and not be drawn back to the first.
    layout l(40, 100);
    SP<fixed_phantom> phantom(new fixed_phantom(30, 20));
    run_list list;
    list.text = U"abcddddd";
    list.add(0, 2, names.prose);
    list.add_phantom(2, phantom.get(), 0);
    list.add(2, 3, names.prose);
    list.add(3, 8, names.prose);
    // "ddddd" does not fit after "ab", the phantom and "c"; the row grew to 20.
    located_position const p = locate(l.params(), list, 3);
    EXPECT_DOUBLE_EQ(p.after_previous.x, 60);
    EXPECT_DOUBLE_EQ(p.after_previous.y, 0);
    EXPECT_DOUBLE_EQ(p.before_next.x, 0);
    EXPECT_DOUBLE_EQ(p.before_next.y, 20);
}

TEST_F(layout_walk, hit_test_picks_the_row_and_the_nearest_boundary) {
    layout l(40, 100);
    // The row centres are at y 5, 15 and 25, the last being the empty row after the final break.
    // Only the end of that break, position 10, lies in it, and only any_row accepts a break's end;
    // hence a search for rows below y 26, or even below 15, finds nothing.
    run_list const list = runs_of(U"abc\ndefgh\n", names.prose);
    struct hit_case {
        char const* name;
        double x, y;
        hit_test::mode_t mode;
        int64_t expected;
    };
    hit_case const cases[] = {
        {"halfway between two boundaries gives the later", 15, 5, hit_test::any_row, 2},
        {"nearer the left boundary", 14, 5, hit_test::any_row, 1},
        {"past the row's end gives the line break", 90, 5, hit_test::any_row, 3},
        {"second row", 21, 14, hit_test::any_row, 6},
        {"after the last break: the empty last row", 50, 25, hit_test::any_row, 10},
        {"far below still finds the last row", 0, 500, hit_test::any_row, 10},
        {"rows from above: a point at a row's top", 12, 10, hit_test::rows_from_above, 5},
        {"rows below the point only", 12, 8, hit_test::rows_below, 5},
        {"no row's centre below the point: nothing", 12, 26, hit_test::rows_below, -1},
        {"left of the text", -30, 5, hit_test::any_row, 0},
    };
    for (hit_case const& c : cases) EXPECT_EQ(hit(l.params(), list, c.x, c.y, c.mode), c.expected) << c.name;
    run_list const empty;
    // Even any_row, which otherwise always finds a row in these cases, has nothing to offer
    // without runs.
    EXPECT_EQ(hit(l.params(), empty, 0, 0), -1);
}

TEST_F(layout_walk, a_phantom_band_takes_the_hit_in_any_row_mode) {
    layout l(40, 100);
    SP<fixed_phantom> phantom(new fixed_phantom(30, 20));
    run_list list;
    list.text = U"ab\ncd";
    list.add(0, 2, names.prose);
    list.add_phantom(2, phantom.get(), 1);
    list.add(2, 3, names.prose);
    list.add(3, 5, names.prose);
    // The phantom lies below "ab", from y 10 to 30.
    EXPECT_EQ(hit(l.params(), list, 15, 20), 2);
    // "cd" has its top at 30, under the phantom, and its centre at 35. A search for rows below
    // passes over the phantom's band, so from y 20 it reaches the same row.
    EXPECT_EQ(hit(l.params(), list, 12, 35), 4);
    EXPECT_EQ(hit(l.params(), list, 12, 20, hit_test::rows_below), 4);
}

// The hit test's rule over every unit of the whole walk, as its header gives
// it: the nearest row centre, then the nearest x, the later on a tie.
int64_t hit_over_every_unit(layout_params const& params, run_list const& list, double x, double y,
                            hit_test::mode_t mode) {
    // Values this far away lose to any real row and boundary, so the first offer that the mode
    // accepts is always taken.
    double best_centre = -DBL_MAX, best_x = -DBL_MAX;
    int64_t best = -1;
    // Weighs one boundary of a unit: the row's centre decides first, and x counts only among
    // boundaries of the same row.
    auto offer = [&](double row_top, double at_x, int64_t position) {
        double const centre = row_top + params.padding_top + params.base_line_height / 2;
        if (mode == hit_test::rows_from_above && y < row_top + params.padding_top - 1) return;
        if (mode == hit_test::rows_below && centre <= y) return;
        // The 0.001 lets boundaries of one row compete on x despite rounding, and gives a tie
        // between two rows to the later one: at y 10, centres 5 and 15 are equally near and 15
        // wins.
        if (!(std::fabs(centre - y) < std::fabs(best_centre - y) + 0.001)) return;
        // A different row has been chosen, so the x found in the former one must not hold back its
        // boundaries.
        if (std::fabs(centre - best_centre) > 0.001) {
            best_centre = centre;
            best_x = -DBL_MAX;
        }
        if (std::fabs(at_x - x) <= std::fabs(best_x - x)) {
            best_x = at_x;
            best = position;
        }
    };
    for (layout_unit const& u : units_of(params, list)) {
        if (u.kind == layout_unit::phantom) {
            if (mode == hit_test::any_row && u.band_top <= y && y < u.band_top + u.band_height) {
                // Recorded as a perfect match in both directions, so a row offered later replaces
                // it only if its centre is within 0.001 of the point.
                best_x = x;
                best_centre = y;
                best = u.begin;
            }
            continue;
        }
        offer(u.left_top, u.left_x, u.begin);
        // The end of a line break lies at the start of the next row, so the searches that pick
        // rows by direction leave it out.
        if (u.kind != layout_unit::line_break || mode == hit_test::any_row) offer(u.right_top, u.right_x, u.end);
    }
    return best;
}

// The hit test over the runs as two blocks cut at run `cut`, as the storage
// walks them: the second from the state and top the first leaves.
int64_t hit_in_two_blocks(layout_params const& params, run_list const& list, size_t cut, double x, double y,
                          hit_test::mode_t mode) {
    // Walks the first block only to learn the position, state and top at which the second begins;
    // the cut may fall in the middle of a row.
    layout_walker first(params, initial_layout_state(params), 0);
    for (size_t i = 0; i < cut; ++i) first.step(list.runs[i]);
    // One hit_test goes through both calls, so the second block competes with the best found in
    // the first.
    hit_test test(x, y, mode);
    hit_test_block(params, list.runs.data(), cut, 0, initial_layout_state(params), 0, &test);
    hit_test_block(params, list.runs.data() + cut, list.runs.size() - cut, first.position(), first.state(), first.y(),
                   &test);
    return test.best_position;
}

TEST_F(layout_walk, a_hit_test_that_stops_below_the_point_finds_what_the_whole_walk_finds) {
    std::mt19937 rng(41);
    std::vector<ScopeName const*> const scope_choice{names.prose, names.code};
    SP<fixed_phantom> const phantoms[] = {SP<fixed_phantom>(new fixed_phantom(30, 20)),
                                          SP<fixed_phantom>(new fixed_phantom(5, 4))};
    int const cases = token_testing::property_iterations(40);
    for (int c = 0; c < cases && !HasFatalFailure(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        run_list list;
        list.text = random_text(rng, 300 + rng() % 600);
        // Every other case holds long lines that wrap over many rows.
        if (c % 2)
            for (char32_t& ch : list.text)
                if (ch == U'\n' && rng() % 6) ch = U'b';
        // Lines that start with a mark of no width, a cluster of its own.
        for (size_t at = list.text.size(); at-- > 0;)
            if (list.text[at] == U'\n' && rng() % 3 == 0) list.text.insert(at + 1, 1, acute);
        // All changes to the text are done by now, as inserting a character could move what the
        // runs point to. Phantoms come last, after the widths are varied, so that only runs of
        // text are given a width.
        cut_into_runs(&list, rng, scope_choice);
        vary_run_widths(&list, rng);
        insert_phantoms(&list, rng, phantoms, 4);
        // Odd cases always wrap, at 70 to 269, and even ones about half the time. The padding
        // above runs from -2 to 3, so rows closer together than their text is high are covered
        // too.
        layout l(40, c % 2 || rng() % 2 ? 70 + rng() % 200 : FLT_MAX, rng() % 2, static_cast<float>(rng() % 6) - 2,
                 static_cast<float>(rng() % 3));
        for (int k = 0; k < 3 && rng() % 2; ++k) {
            int64_t const at = static_cast<int64_t>(rng() % list.text.size());
            // A fold is 1 to 60 characters long, cut off at the text's end. It may overlap an
            // earlier one or begin inside a cluster.
            l.fold(at, std::min<int64_t>(at + 1 + rng() % 60, static_cast<int64_t>(list.text.size())));
        }
        // `rows_height` leaves out the open row; the extra 40 lets points fall in it and below it.
        double const height = record_of(l.params(), list).rows_height + 40;
        for (int k = 0; k < 60; ++k) {
            double const x = std::uniform_real_distribution<>(-20, 300)(rng);
            double const y = std::uniform_real_distribution<>(-30, height)(rng);
            auto const mode = static_cast<hit_test::mode_t>(rng() % 3);
            int64_t const whole = hit_over_every_unit(l.params(), list, x, y, mode);
            ASSERT_EQ(hit(l.params(), list, x, y, mode), whole) << "at " << x << ", " << y << " in mode " << int(mode);
            // Both ends are possible cuts, so either block may be empty.
            size_t const cut = rng() % (list.runs.size() + 1);
            ASSERT_EQ(hit_in_two_blocks(l.params(), list, cut, x, y, mode), whole)
                << "at " << x << ", " << y << " in mode " << int(mode) << " cut at run " << cut;
        }
    }
}

// Locating by its rule over every unit of the whole walk, each cluster
// reported on its own: after the last unit ending by the position, before
// the first one ending after it (both in front of a phantom just before it
// unless that starts a row, and always for kind 4).
located_position locate_over_every_unit(layout_params const& params, run_list const& list, int64_t position) {
    // The point for a position with no unit before it: the start of the first row.
    layout_point after_previous{0, params.padding_top};
    // Kind of the phantom directly before the unit at hand, or -1 if there is none; a cluster that
    // ends by the position clears it.
    int phantom_kind_before = -1;
    for (layout_unit const& u : units_of(params, list)) {
        if (u.kind == layout_unit::phantom) {
            phantom_kind_before = u.phantom_kind;
            continue;
        }
        if (u.end <= position) {
            after_previous = {u.right_x, u.right_top + params.padding_top};
            phantom_kind_before = -1;
            continue;
        }
        // The first unit that ends after the position. If it also begins before it, as a fold's
        // marker can, its left edge serves for every position inside.
        layout_point before_next{u.left_x, u.left_top + params.padding_top};
        // An `after_previous.x` of 0 is taken as the start of a row. There the next character
        // keeps its own place, such as the row under a phantom of kind 3; only kind 4 still draws
        // the point in front of the phantom.
        if (u.begin == position && phantom_kind_before >= 0 && (phantom_kind_before == 4 || after_previous.x != 0))
            before_next = after_previous;
        return {after_previous, before_next};
    }
    // No unit ends after the position, so it is the end of the text and nothing follows to give a
    // second point.
    return {after_previous, after_previous};
}

TEST_F(layout_walk, locating_finds_the_points_every_cluster_of_the_walk_gives) {
    std::mt19937 rng(77);
    std::vector<ScopeName const*> const scope_choice{names.prose, names.code};
    SP<fixed_phantom> const phantoms[] = {SP<fixed_phantom>(new fixed_phantom(30, 20)),
                                          SP<fixed_phantom>(new fixed_phantom(5, 4))};
    int const cases = token_testing::property_iterations(40);
    for (int c = 0; c < cases && !HasFatalFailure(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        run_list list;
        list.text = random_text(rng, 200 + rng() % 400);
        cut_into_runs(&list, rng, scope_choice, 1 + rng() % 12);
        vary_run_widths(&list, rng);
        insert_phantoms(&list, rng, phantoms, 3);
        layout l(40, rng() % 2 ? 70 + rng() % 200 : FLT_MAX, rng() % 2, static_cast<float>(rng() % 3));
        if (rng() % 2) {
            int64_t const at = static_cast<int64_t>(rng() % list.text.size());
            l.fold(at, std::min<int64_t>(at + 1 + rng() % 40, static_cast<int64_t>(list.text.size())));
        }
        // Goes through every index, so positions inside clusters and folds and the very end of the
        // text are compared as well.
        for (int64_t p = 0; p <= static_cast<int64_t>(list.text.size()); ++p) {
            located_position const want = locate_over_every_unit(l.params(), list, p);
            located_position const got = locate(l.params(), list, p);
            ASSERT_DOUBLE_EQ(got.after_previous.x, want.after_previous.x) << "at " << p;
            ASSERT_DOUBLE_EQ(got.after_previous.y, want.after_previous.y) << "at " << p;
            ASSERT_DOUBLE_EQ(got.before_next.x, want.before_next.x) << "at " << p;
            ASSERT_DOUBLE_EQ(got.before_next.y, want.before_next.y) << "at " << p;
        }
    }
}

TEST_F(layout_walk, a_hit_below_rows_that_offer_nothing_still_sees_a_wrapped_line_s_tail) {
    // "aaaaaaa" wraps after four characters; "b" starts in its second row;
    // below the line break only phantoms stand, which offer nothing to a
    // search of rows from above.
    run_list list;
    list.text = U"aaaaaaab\n";
    list.add(0, 7, names.prose);
    list.add(7, 8, names.prose);
    list.add(8, 9, names.prose);
    fixed_phantom thin(5, 1);
    list.add_phantom(9, &thin, 3);
    list.add_phantom(9, &thin, 3);
    layout const l(40, 50);
    // The point (4, 25) shows the danger: the nearest row to accept is the second, centred at 15,
    // and its first boundary belongs to a run that starts in the row above. A search that began at
    // "b", the first run to start in that row, would miss position 4.
    for (auto const mode : {hit_test::any_row, hit_test::rows_from_above}) {
        for (double const x : {-5.0, 4.0, 16.0, 26.0, 34.0, 60.0}) {
            for (double const y : {14.0, 22.0, 25.0, 40.0}) {
                int64_t const whole = hit_over_every_unit(l.params(), list, x, y, mode);
                EXPECT_EQ(hit(l.params(), list, x, y, mode), whole) << "at " << x << ", " << y << " in mode " << int(mode);
            }
        }
    }
    // The tail's first boundary is the answer: the case the skip must not lose.
    EXPECT_EQ(hit_over_every_unit(l.params(), list, 4, 25, hit_test::rows_from_above), 4);
}

}  // namespace
