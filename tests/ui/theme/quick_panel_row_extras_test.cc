// The extras of quick-panel rows: detail line counts, badges from kinds,
// and when a row needs the form with extras.

#include <gtest/gtest.h>

#include <string>

#include "ui/theme/quick_panel_row_extras.h"

namespace {

// Hand-made items go through fill_quick_panel_row_extras, and the tests check both the row it
// writes and the totals it keeps on the list. The trigger text is fixed here, so cases differ only
// in format, details, kind and annotation. The filled struct runs a set of items into one list;
// the first test gives each case a list of its own, while the second looks at what builds up over
// several rows.
overlay_item item(uint8_t format, std::string details = {}, uint8_t kind_id = 0, uint32_t letter = 0,
                  std::string kind_name = {}, std::string annotation = {}) {
    overlay_item i;
    i.format = format;
    i.trigger = "text";
    i.details = std::move(details);
    i.kind_id = kind_id;
    i.kind_letter = letter;
    i.kind_name = std::move(kind_name);
    i.annotation = std::move(annotation);
    return i;
}

// Sizes the rows before filling, since each fill is given the index of a row that must exist. The
// arena sits beside the list, so whatever the rows take from it lasts as long as they do.
struct filled {
    quick_panel_extras list;
    memory_arena arena{256};
    explicit filled(std::vector<overlay_item> const& items) {
        list.rows.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) fill_quick_panel_row_extras(items[i], i, &list, &arena);
    }
};

TEST(quick_panel_row_extras, rows_lines_and_kinds) {
    struct row {
        overlay_item given;
        uint64_t max_lines;
        bool kind_info;
        uint32_t letter;
        bool extras;
    };
    // Details split at \x1f, and a trailing separator still opens a line: "a\x1f" counts 2, empty
    // text 0. Format 1 counts two parts as one line. The literals are broken after \x1f because a
    // hex escape swallows any hex digits that follow, such as b or c.
    row const rows[] = {
        {item(1), 0, false, 0, false},
        {item(2, "a\x1f" "b\x1f" "c"), 3, false, 0, true},
        {item(2, "a\x1f"), 2, false, 0, true},
        {item(1, "a\x1f" "b"), 1, false, 0, true},
        {item(2), 0, false, 0, true},
        {item(4, "", 3), 0, true, 'f', true},
        {item(4, "", 12), 0, true, 0, true},
        {item(4, "", 0, 0x3bb), 0, true, 0x3bb, true},
        {item(4, "", 0, 0, "Function"), 0, true, 0, true},
        {item(1, "", 0, 0, "", "note"), 0, false, 0, true},
        {item(4, "", 19), 0, true, 0, true},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        filled f({rows[i].given});
        quick_panel_row_extras const& r = f.list.rows[0];
        EXPECT_EQ(f.list.max_detail_lines, rows[i].max_lines) << i;
        EXPECT_EQ(f.list.has_kind_info, rows[i].kind_info) << i;
        EXPECT_EQ(r.kind_letter, rows[i].letter) << i;
        EXPECT_EQ(r.format, rows[i].given.format) << i;
        EXPECT_EQ(r.details.str(), rows[i].given.details) << i;
        EXPECT_EQ(r.annotation.str(), rows[i].given.annotation) << i;
        EXPECT_EQ(quick_panel_row_has_extras(r), rows[i].extras) << i;
    }
}

TEST(quick_panel_row_extras, the_list_keeps_the_largest_count_and_never_lowers_it) {
    // The largest count comes from the second item; the later ones, with two lines and none, must
    // leave the 3 alone.
    filled f({item(2, "a"), item(2, "a\x1f" "b\x1f" "c"), item(3, "a\x1f" "b"), item(4, "", 2)});
    EXPECT_EQ(f.list.max_detail_lines, 3u);
    EXPECT_TRUE(f.list.has_kind_info);
    // A row the resizing added and nothing filled has format 0.
    f.list.rows.resize(5);
    EXPECT_TRUE(quick_panel_row_has_extras(f.list.rows[4]));
    // Refilling the row with a plain item changes that row only; the totals of the list stay as
    // they were.
    fill_quick_panel_row_extras(item(1), 4, &f.list, &f.arena);
    EXPECT_EQ(f.list.max_detail_lines, 3u);
    EXPECT_TRUE(f.list.has_kind_info);
    EXPECT_FALSE(quick_panel_row_has_extras(f.list.rows[4]));
}

}  // namespace
