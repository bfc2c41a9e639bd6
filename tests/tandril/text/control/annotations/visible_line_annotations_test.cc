// The visible annotations by line: grouped by the line of their text
// point, in the region sets' order and then the records', and none from
// the text out of view.

#include "tandril/text/control/annotations/visible_line_annotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

// Row r starts at r * 7 and its line break is at r * 7 + 6, which is what the positions in the
// tests are worked out from. The letters start over after 26 rows.
std::u32string hundred_lines() {
    std::u32string text;
    for (int i = 0; i < 100; ++i) text += U"line " + std::u32string(1, U'a' + i % 26) + U"\n";
    return text;
}

// A set of annotations at the starts of these lines; a line is 7 characters.
void annotate(TextBufferView& view, uint32_t key, std::vector<std::pair<int, std::string>> const& at) {
    SP<region_annotations> notes(new region_annotations);
    region_entry entry;
    for (auto const& [line, html] : at) {
        // The point lies two characters into the line: row 3 gives 3 * 7 + 2 = 23.
        int64_t const point = line * 7 + 2;
        entry.regions.add(SelectionRegion(point, point));
        // The size is read before the push, so the last field is the record's own index: 0, 1 and
        // so on.
        notes->entries.push_back({point, html, static_cast<int64_t>(notes->entries.size())});
    }
    notes->color = "#f00";
    entry.annotations = notes;
    entry.flags = region_has_annotations;
    // An entry already under this key is replaced as a whole, not added to.
    view.regions()[key] = entry;
}

std::string summary(std::vector<annotated_line> const& lines) {
    std::string out;
    for (annotated_line const& line : lines) {
        out += std::to_string(line.row) + ":";
        for (line_annotation const& a : line.annotations) out += " " + a.record().html;
        out += ";";
    }
    return out;
}

TEST(visible_line_annotations, annotations_group_by_line_in_the_sets_order_and_skip_the_text_out_of_view) {
    command_testing::command_rig rig(hundred_lines());
    TextBufferView& view = *rig.view;
    SelectionRegion const visible = view.visible_region();
    int64_t const last_visible_row = rig.buffer->row_col(visible.end()).row;
    // Row 3 has to be in view and row 95 out of it, or the expected summary would not hold.
    ASSERT_GT(last_visible_row, 3);
    ASSERT_LT(last_visible_row, 90) << "the test wants lines out of view";

    // Key 5 is filled first on purpose: the result has to follow the keys and not the order of
    // these calls.
    annotate(view, 5, {{1, "b1"}, {3, "b3"}, {95, "b95"}});
    annotate(view, 2, {{3, "a3"}, {3, "a3 again"}});
    // A set with regions but no annotations must add no line, though its region is on row 0, in
    // view.
    region_entry plain;
    plain.regions.add(SelectionRegion(0, 3));
    view.regions()[9] = plain;

    annotation_line_memo memo;
    std::vector<annotated_line> const lines = visible_line_annotations(view, &memo);
    // Lines come in the order they are first met, not by row. Set 2 opens row 3 with its two
    // records, then set 5 adds row 1 and puts b3 at the end of the row 3 already there.
    EXPECT_EQ(summary(lines), "3: a3 a3 again b3;1: b1;");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].annotations[0].set->color, "#f00");
    EXPECT_EQ(lines[0].annotations[0].record().position, 3 * 7 + 2);
    EXPECT_EQ(lines[0].end, 3 * 7 + 6);
}

// The lines kept for the points follow every change of the text: after
// each edit they are the buffer's own.
TEST(visible_line_annotations, the_lines_kept_for_the_points_follow_the_text) {
    command_testing::command_rig rig(hundred_lines());
    TextBuffer& buffer = *rig.buffer;
    // One memo serves the whole test, so lines kept from before an edit would show up as wrong
    // answers after it.
    annotation_line_memo memo;
    auto expect_buffer_lines = [&](char const* after) {
        // In the first text these points are on rows 0, 1, 3 and 42, then at the end and past it.
        // Once the text is shorter, 300 lies past the end too.
        for (int64_t point : {int64_t(0), int64_t(9), int64_t(23), int64_t(300), buffer.size(), buffer.size() + 5}) {
            // The second round asks again with the text unchanged, so a kept line is compared as
            // well as a newly found one.
            for (int round = 0; round < 2; ++round) {
                annotation_line_memo::line const kept = memo.of(buffer, point);
                // The memo takes a point past the end as the end, while the buffer is asked with
                // the point already clamped.
                int64_t const clamped = std::min(point, buffer.size());
                EXPECT_EQ(kept.row, buffer.row_col(clamped).row) << after << ", point " << point;
                EXPECT_EQ(kept.end, buffer.line_end(clamped)) << after << ", point " << point;
            }
        }
    };
    expect_buffer_lines("the first question");
    struct edit {
        char const* name;
        int64_t at, erased;
        char32_t const* inserted;
    };
    // The edits add up on one buffer, so each position refers to the text the edits before it
    // left.
    for (edit const& e : {edit{"a line break inserted", 5, 0, U"\n"}, edit{"a line joined", 6, 1, U""},
                          edit{"a word made longer", 20, 0, U"longer "}, edit{"lines erased", 0, 40, U""},
                          edit{"all replaced", 0, -1, U"one\ntwo"}}) {
        // A negative count stands for the whole text, whose length is known only when the edit's
        // turn comes.
        int64_t const erased = e.erased < 0 ? buffer.size() : e.erased;
        if (erased > 0) {
            SelectionRegion gone(e.at, e.at + erased);
            buffer.erase(gone);
        }
        std::u32string const text(e.inserted);
        if (!text.empty()) buffer.insert(e.at, u32substring(text), true, true);
        expect_buffer_lines(e.name);
    }
}

TEST(visible_line_annotations, no_annotations_no_lines) {
    command_testing::command_rig rig(U"one\ntwo\n");
    annotation_line_memo memo;
    EXPECT_TRUE(visible_line_annotations(*rig.view, &memo).empty());
}

}  // namespace
