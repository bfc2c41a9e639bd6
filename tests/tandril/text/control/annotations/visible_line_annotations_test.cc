// The visible annotations by line: grouped by the line of their text
// point, in the region sets' order and then the records', and none from
// the text out of view.

#include "tandril/text/control/annotations/visible_line_annotations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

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
        int64_t const point = line * 7 + 2;
        entry.regions.add(SelectionRegion(point, point));
        notes->entries.push_back({point, html, static_cast<int64_t>(notes->entries.size())});
    }
    notes->color = "#f00";
    entry.annotations = notes;
    entry.flags = region_has_annotations;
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
    ASSERT_GT(last_visible_row, 3);
    ASSERT_LT(last_visible_row, 90) << "the test wants lines out of view";

    annotate(view, 5, {{1, "b1"}, {3, "b3"}, {95, "b95"}});
    annotate(view, 2, {{3, "a3"}, {3, "a3 again"}});
    region_entry plain;
    plain.regions.add(SelectionRegion(0, 3));
    view.regions()[9] = plain;

    std::vector<annotated_line> const lines = visible_line_annotations(view);
    EXPECT_EQ(summary(lines), "3: a3 a3 again b3;1: b1;");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].annotations[0].set->color, "#f00");
    EXPECT_EQ(lines[0].annotations[0].record().position, 3 * 7 + 2);
}

TEST(visible_line_annotations, no_annotations_no_lines) {
    command_testing::command_rig rig(U"one\ntwo\n");
    EXPECT_TRUE(visible_line_annotations(*rig.view).empty());
}

}  // namespace
