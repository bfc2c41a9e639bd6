// What one paint of the gutter hands the renderer: the region icons, the
// mini-diff markers, the current row and the lines of the selection; and
// the lines the line highlight is given.

#include "tandril/text/view/draw_gutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "render/texture_functions.h"
#include "tandril/text/token/changes/line_change.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

namespace {

using view_drawing_testing::drawing_view;
using view_drawing_testing::u32;

// The reference points at the request the recorder took down last, so a test that compares two
// paints copies what it needs before the second. The final 40 is the gutter width, which is
// separate from the area.
gutter_draw_request const& paint(drawing_view& v, rect area = {0, 0, 40, 100}) {
    draw_gutter(*v.view, nullptr, area, true, 40);
    return v.recorder().last_gutter();
}

// Icon textures come through the process's texture loader; with no
// protocol serving "res://" each read ends at once, so a texture is loaded
// by the time px_load_texture returns.
void ensure_texture_loader() {
    // The loader is shared by the whole process, so one already in place is kept and tests can
    // call this in whatever order they run. It has to come before the paint that asks for a
    // texture.
    if (!process_texture_loader()) set_process_texture_loader(new texture_loader);
}

TEST(draw_gutter, a_bookmark_shows_its_icon_once_per_line_in_the_scope_colour) {
    ensure_texture_loader();
    //             0    4    8      14
    drawing_view v("one\ntwo\nthree\nfour");
    v.add_scope_rule("region.bluish", 0xffff0000u);
    v.add_scope_rule("region.greenish", 0xff00ff00u);
    v.add_regions("bookmarks", "region.bluish", region_persistent | region_hidden, {{4, 4}, {5, 6}, {12, 12}},
                  "bookmark");
    v.add_regions("stars", "region.greenish", 0, {{1, 2}, {9, 20}}, "Packages/Stars/star.png");
    v.add_regions("no scope", "", 0, {{0, 0}}, "bookmark").scope_id = no_region_text;
    int repaints = 0;
    v.view->add_settings_listener(&repaints, [&] { ++repaints; });

    std::vector<gutter_icon> const icons = paint(v).icons;
    ASSERT_EQ(icons.size(), 4u);
    std::vector<int64_t> lines;
    for (gutter_icon const& icon : icons) lines.push_back(icon.line_start);
    EXPECT_EQ(lines, (std::vector<int64_t>{0, 4, 8, 8}));
    EXPECT_EQ(px_texture_path(icons[0].texture), "res://Packages/Stars/star.png");
    EXPECT_EQ(icons[0].color, 0xff00ff00u);
    EXPECT_EQ(px_texture_path(icons[1].texture), "res://Packages/Theme - Default/common/bookmark.png");
    EXPECT_EQ(icons[1].color, 0xffff0000u);
    // Same line: the sets' key order.
    EXPECT_EQ(icons[2].color, 0xffff0000u);
    EXPECT_EQ(icons[3].color, 0xff00ff00u);
    int const after_first = repaints;
    EXPECT_EQ(paint(v).icons, icons);
    EXPECT_EQ(repaints, after_first) << "a loaded texture is not loaded again";

    // Only lines in view.
    v.show_rows(1, 1);
    lines.clear();
    for (gutter_icon const& icon : paint(v).icons) lines.push_back(icon.line_start);
    EXPECT_EQ(lines, (std::vector<int64_t>{4}));
}

TEST(draw_gutter, a_new_icon_texture_makes_the_view_paint_again) {
    ensure_texture_loader();
    drawing_view v("one\ntwo");
    // The path must be one that nothing else in the process has painted. A texture already loaded
    // asks for no repaint, and the count of exactly one would fail.
    v.add_regions("marks", "region.redish", 0, {{0, 0}}, "Packages/Once/first_use.png");
    int repaints = 0;
    v.view->add_settings_listener(&repaints, [&] { ++repaints; });
    ASSERT_EQ(paint(v).icons.size(), 1u);
    EXPECT_EQ(repaints, 1);
}

// The first area has equal left and right edges, the second a bottom of 20 above its top of 50.
// The lists stay empty although there is an icon and a changed line to show, while the gutter
// width is still passed on.
TEST(draw_gutter, an_empty_area_gets_only_the_call) {
    drawing_view v("one\ntwo");
    v.view->style.relative_line_numbers = true;
    v.add_regions("marks", "region.redish", 0, {{0, 0}}, "bookmark");
    v.buffer->set_reference_document(u32("zero\ntwo"));
    for (rect const area : {rect{10, 0, 10, 100}, rect{0, 50, 40, 20}}) {
        gutter_draw_request const& request = paint(v, area);
        EXPECT_TRUE(request.icons.empty());
        EXPECT_TRUE(request.caret_lines.empty());
        EXPECT_TRUE(request.gutter.diff_markers.empty());
        EXPECT_EQ(request.gutter.current_row, -1);
        EXPECT_EQ(request.gutter.width, 40);
    }
}

// The last row ends in a newline too, so the text has an empty row after it: 30 lines give rows 0
// to 30. Calling it again with an empty list gives the unmarked reference text.
std::string numbered_lines(int count, std::string const& changed_mark, std::vector<int> const& changed) {
    std::string text;
    for (int row = 0; row < count; ++row) {
        bool const is_changed = std::find(changed.begin(), changed.end(), row) != changed.end();
        text += "line " + std::to_string(row) + (is_changed ? changed_mark : "") + "\n";
    }
    return text;
}

TEST(draw_gutter, diff_markers_extend_over_hunks_crossing_the_visible_edges) {
    // Rows 8 to 14 and 18 to 25 changed; rows 10 to 20 in view.
    std::vector<int> changed;
    for (int row = 8; row <= 14; ++row) changed.push_back(row);
    for (int row = 18; row <= 25; ++row) changed.push_back(row);
    drawing_view v(numbered_lines(30, " changed", changed));
    v.buffer->set_reference_document(u32(numbered_lines(30, "", {})));
    v.show_rows(10, 11);
    default_gutter_renderer const& gutter = paint(v).gutter;

    auto row_start = [&](int row) { return v.buffer->text_point(row, 0, true); };
    auto const modified = static_cast<uint32_t>(LineChange::modified);
    auto const unchanged = static_cast<uint32_t>(LineChange::unchanged);
    std::vector<SelectionRegion> expected_lines;
    std::vector<uint32_t> expected_markers;
    for (int row = 10; row <= 20; ++row) {
        expected_lines.push_back({row_start(row), row_start(row + 1) - 1});
        expected_markers.push_back(row >= 15 && row <= 17 ? unchanged : modified);
    }
    // The bottom hunk to its end; the top one is followed but not marked.
    expected_lines.push_back({row_start(21), row_start(26) - 1});
    // Eleven rows are in view, but the hunk from 18 to 25 goes on below row 20, so a twelfth
    // marker covers rows 21 to 25 in one region.
    expected_markers.push_back(modified);
    EXPECT_EQ(gutter.diff_lines, expected_lines);
    EXPECT_EQ(gutter.diff_markers, expected_markers);
    // The top hunk starts at row 8, but rows 8 and 9 add no marker and the count starts at the
    // first row in view.
    EXPECT_EQ(gutter.first_diff_row, 10);
}

// Rows 10 to 14 are in view and row 15 is unchanged, so there are five markers and no extra one.
// Index 2 is row 12, index 4 is row 14, just past the hunk.
TEST(draw_gutter, diff_markers_stay_inside_the_view_when_no_hunk_crosses_its_edges) {
    drawing_view v(numbered_lines(30, " changed", {12, 13}));
    v.buffer->set_reference_document(u32(numbered_lines(30, "", {})));
    v.show_rows(10, 5);
    default_gutter_renderer const& gutter = paint(v).gutter;
    ASSERT_EQ(gutter.diff_lines.size(), 5u);
    EXPECT_EQ(gutter.diff_lines.front(), SelectionRegion(v.buffer->text_point(10, 0, true),
                                                          v.buffer->text_point(11, 0, true) - 1));
    EXPECT_EQ(gutter.diff_markers[2], static_cast<uint32_t>(LineChange::modified));
    EXPECT_EQ(gutter.diff_markers[4], static_cast<uint32_t>(LineChange::unchanged));
}

// Random changed rows and windows: each row in view is marked as changed
// or not, and when the row below the view is changed, one more marker
// covers the rest of its run of changed rows.
TEST(draw_gutter, diff_markers_of_random_windows_follow_the_changed_rows) {
    std::mt19937 random(108);
    int const rows = 40;
    for (int round = 0; round < 30; ++round) {
        std::vector<int> changed;
        for (int row = 0; row < rows; ++row)
            if (random() % 5 < 2) changed.push_back(row);
        auto is_changed = [&](int row) { return std::find(changed.begin(), changed.end(), row) != changed.end(); };
        drawing_view v(numbered_lines(rows, " changed", changed));
        v.buffer->set_reference_document(u32(numbered_lines(rows, "", {})));
        int const first = static_cast<int>(random() % 36);
        int const count = 1 + static_cast<int>(random() % 10);
        v.show_rows(first, count);
        // first is at most 35 and count at most 10, so the window could end at 44. It is cut at
        // 40, the empty row after the last newline, which is the last row the text has.
        int const last = std::min(first + count - 1, rows);

        auto row_start = [&](int row) { return v.buffer->text_point(row, 0, true); };
        // line_end is used in place of the next row's start less one, since row 40 has no row
        // after it.
        auto row_end = [&](int row) { return v.buffer->line_end(row_start(row)); };
        std::vector<SelectionRegion> expected_lines;
        std::vector<uint32_t> expected_markers;
        for (int row = first; row <= last; ++row) {
            expected_lines.push_back({row_start(row), row_end(row)});
            expected_markers.push_back(static_cast<uint32_t>(is_changed(row) ? LineChange::modified
                                                                               : LineChange::unchanged));
        }
        if (is_changed(last + 1)) {
            // The walk stops by itself, as rows from 40 on are never in changed. With last at 10
            // and rows 11 to 13 changed, run_end reaches 13 and one region covers all three.
            int run_end = last + 1;
            while (is_changed(run_end + 1)) ++run_end;
            expected_lines.push_back({row_start(last + 1), row_end(run_end)});
            expected_markers.push_back(static_cast<uint32_t>(LineChange::modified));
        }
        default_gutter_renderer const& gutter = paint(v).gutter;
        std::string const context = "round " + std::to_string(round) + " rows " + std::to_string(first) + "-" +
                                    std::to_string(last);
        EXPECT_EQ(gutter.diff_lines, expected_lines) << context;
        EXPECT_EQ(gutter.diff_markers, expected_markers) << context;
        EXPECT_EQ(gutter.first_diff_row, first) << context;
    }
}

// Without a reference document neither show nor automatic draws markers, and hide draws none even
// with one. Each case has its own view, so a reference set in one doesn't carry over to the next.
TEST(draw_gutter, the_mini_diff_shows_as_the_style_says_once_changes_are_tracked) {
    struct case_ {
        MiniDiffMode mode;
        bool reference;
        bool shown;
    };
    case_ const cases[] = {
        {MiniDiffMode::show, false, false},     {MiniDiffMode::show, true, true},
        {MiniDiffMode::automatic, true, true},  {MiniDiffMode::hide, true, false},
        {MiniDiffMode::automatic, false, false},
    };
    for (case_ const& c : cases) {
        drawing_view v("one\ntwo\n");
        if (c.reference) v.buffer->set_reference_document(u32("one\n"));
        v.view->style.mini_diff = c.mode;
        EXPECT_EQ(paint(v).gutter.diff_markers.empty(), !c.shown)
            << static_cast<int>(c.mode) << " " << c.reference;
    }
}

TEST(draw_gutter, selection_lines_go_to_the_caret_and_selection_lists) {
    //             0    4    8     14
    drawing_view v("one\ntwo\nthree\n");
    using lines = std::vector<gutter_line>;
    struct case_ {
        bool highlight_line, block_caret, wrap;
        lines carets, selections;
    };
    case_ const cases[] = {
        {true, false, false, {{4, 4}}, {{14, 14}}},
        {false, false, false, {}, {{4, 4}, {14, 14}}},
        {true, true, false, {{4, 4}}, {{8, 8}}},
        {true, false, true, {{4, 8}}, {{14, 14}}},
        {true, true, true, {{4, 8}}, {{8, 14}}},
    };
    for (case_ const& c : cases) {
        v.view->style.highlight_line = c.highlight_line;
        v.view->style.block_caret = c.block_caret;
        v.view->style.word_wrap = c.wrap;
        v.select({{5, 5}, {8, 14}});
        gutter_draw_request const& request = paint(v);
        EXPECT_EQ(request.caret_lines, c.carets) << c.highlight_line << c.block_caret << c.wrap;
        EXPECT_EQ(request.selection_lines, c.selections) << c.highlight_line << c.block_caret << c.wrap;
        draw_line_highlights(*v.view, {0, 0, 100, 100});
        EXPECT_EQ(v.recorder().last_line_highlights(), c.carets);
    }
}

// Either block_caret or overwrite alone gives a block, both together give a bar. For {0, 4} a bar
// is at 4, on row 1, while a block covers the newline at 3, on row 0. In the reversed {4, 0} the
// caret is at 0, on row 0. Without relative numbers, or with two selections, the row is -1.
TEST(draw_gutter, the_current_row_follows_one_selection_for_relative_numbers) {
    drawing_view v("one\ntwo\nthree\n");
    struct case_ {
        bool relative, block_caret, overwrite;
        std::vector<SelectionRegion> selection;
        int64_t row;
    };
    case_ const cases[] = {
        {true, false, false, {{0, 4}}, 1}, {true, true, false, {{0, 4}}, 0}, {true, true, true, {{0, 4}}, 1},
        {true, false, true, {{0, 4}}, 0},  {true, true, false, {{4, 0}}, 0}, {true, true, false, {{9, 9}}, 2},
        {false, false, false, {{0, 4}}, -1}, {true, false, false, {{0, 0}, {5, 5}}, -1},
    };
    for (case_ const& c : cases) {
        v.view->style.relative_line_numbers = c.relative;
        v.view->style.block_caret = c.block_caret;
        v.view->overwrite = c.overwrite;
        v.select(c.selection);
        EXPECT_EQ(paint(v).gutter.current_row, c.row) << c.relative << c.block_caret << c.overwrite;
    }
}

}  // namespace
