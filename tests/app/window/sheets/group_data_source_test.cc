/*
 * Drives the data source that stands between a tab list's rows and a group of sheets: clicks,
 * drags, drops, row labels and queries. The fixture fills two groups with five fake sheets apiece
 * and listens with a recorder. Tests send events by row number, then check the selection, the tab
 * order and the recorded calls, often followed by an invariant check of the list. A drag takes
 * three steps: create the drag data, report that the row has left, then drop the tab or return it.
 */
#include <gtest/gtest.h>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/sheets/group_data_source.h"
#include "app/window/sheets/sheet_drag_data.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/label/label_control.h"

namespace {

using sheets_test::fake_sheet;
using sheets_test::recorder;
using strings = std::vector<std::string>;
using indices = std::vector<uint32_t>;

input_event press(int button, int clicks, uint32_t modifiers) {
    input_event e;
    e.kind = mouse_button;
    e.data.mouse_button.button = button;
    e.data.mouse_button.clicks = uint8_t(clicks);
    e.data.mouse_button.modifiers = modifiers;
    return e;
}

// Group 0 holds a0 to a4 and group 1 holds b0 to b4, so a name in an expected list tells both the
// group and the row a sheet started from.
struct two_groups : ::testing::Test {
    two_groups() {
        list->set_group_count(2);
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < 5; ++i) {
                std::string const n = std::string(1, char('a' + k)) + std::to_string(i);
                group(k).insert_sheet(SP<sheet>(new fake_sheet(n, "/" + n + ".txt")), false, i, false);
            }
        }
        // The handler is added after the groups are filled, so the insertions aren't in the
        // record.
        list->add_handler(&heard);
    }
    // The recorder is declared after the list and is destroyed before it, so it must be taken off
    // here or the list would keep a pointer to a dead handler.
    ~two_groups() override { list->remove_handler(&heard); }

    sheet_list::group& group(int k) { return *list->group_at(k); }
    group_data_source& source(int k) { return *list->group_data_source_of(k); }
    indices selected(int k) { return group(k).selection().indices(); }
    bool click(int k, int row, uint32_t modifiers, int clicks = 1, int button = 1) {
        return source(k).row_event(row, press(button, clicks, modifiers));
    }
    strings names(int k) {
        strings result;
        for (SP<sheet> const& s : group(k).tabs()) result.push_back(s->name().str());
        return result;
    }

    SP<sheet_list> list{new sheet_list(nullptr, nullptr)};
    recorder heard;
};

TEST_F(two_groups, clicks_select_as_their_modifiers_say) {
    using namespace key_modifier;
    // Shift selects from the latest click: with 0 and then 4 selected, a shift click on 2 gives 2,
    // 3, 4 and drops 0, while ctrl with shift keeps 0 as well. Alt swaps the latest for the
    // clicked tab, so 1 and 4 with an alt click on 2 become 1 and 2; with a single tab selected it
    // adds instead. Ctrl never empties the selection.
    struct {
        char const* what;
        indices before;  // clicks in order; the first plain
        int row;
        uint32_t modifiers;
        indices after;
    } const cases[] = {
        {"plain", {1, 3}, 2, 0, {2}},
        {"ctrl adds", {1}, 3, ctrl, {1, 3}},
        {"ctrl removes", {1, 3}, 3, ctrl, {1}},
        {"ctrl keeps the last", {1}, 1, ctrl, {1}},
        {"shift from the recent run", {1}, 3, shift, {1, 2, 3}},
        {"shift clears", {0, 4}, 2, shift, {2, 3, 4}},
        {"ctrl shift keeps", {0, 4}, 2, shift | ctrl, {0, 2, 3, 4}},
        {"alt with one selected", {1}, 3, alt, {1, 3}},
        {"alt with several", {1, 4}, 2, alt, {1, 2}},
        {"alt on a selected tab", {1, 4}, 4, alt, {4}},
    };
    for (auto const& c : cases) {
        // The plain select clears what the previous case left. The others are added by ctrl clicks
        // in the listed order, which makes the last one the most recent, as the shift and alt
        // cases need.
        group(0).select(c.before[0], false, select_focus | select_reveal);
        for (size_t k = 1; k < c.before.size(); ++k) {
            ASSERT_TRUE(click(0, int(c.before[k]), ctrl)) << c.what;
        }
        ASSERT_TRUE(click(0, c.row, c.modifiers)) << c.what;
        EXPECT_EQ(selected(0), c.after) << c.what;
        EXPECT_EQ(check_group_invariants(group(0)), "") << c.what;
    }
}

TEST_F(two_groups, any_click_first_activates_its_group) {
    list->focus_group(0);
    heard.take();
    // The return value tells whether the press was used up. Button 3 isn't, and neither is a press
    // with a click count of 0 below, yet both move the activity to the clicked group.
    EXPECT_FALSE(click(1, 2, 0, 1, 3));
    EXPECT_EQ(list->active_group(), 1);
    EXPECT_EQ(heard.take(), (strings{"active_group 1 0"}));
    EXPECT_FALSE(click(0, 2, 0, 0));
    EXPECT_EQ(list->active_group(), 0);
}

TEST_F(two_groups, a_double_click_makes_a_preview_tab_regular) {
    SP<sheet> const p(new fake_sheet("p", "/p.txt"));
    list->set_preview_sheets({p}, 0);
    int64_t at = -1;
    ASSERT_TRUE(group(0).index_of(p.get(), &at));
    EXPECT_TRUE(p->is_semi_transient());
    // A preview tab has a place in the group but isn't counted as listed, so making it regular
    // raises the count by one without adding a sheet.
    size_t const listed = group(0).listed_count();
    EXPECT_TRUE(click(0, int(at), 0, 2));
    EXPECT_FALSE(p->is_semi_transient());
    EXPECT_FALSE(p->is_unlisted());
    EXPECT_EQ(group(0).listed_count(), listed + 1);
    EXPECT_EQ(check_sheet_list_invariants(*list), "");
}

TEST_F(two_groups, a_tab_dragged_to_the_other_group_moves_there) {
    std::unique_ptr<internal_drag_drop_data> data = source(0).create_tab_drag_data(2);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->types(), (strings{"corvane_text/sheet"}));
    heard.take();
    // The row must leave its source before the drop, because a sheet belongs to one group at a
    // time.
    source(0).tab_drag_row_moved(2);
    source(1).drop_tab(1, data.get());
    // The moves among the selection and activation announcements.
    strings moves;
    for (std::string const& line : heard.take()) {
        for (char const* kind : {"pre_move ", "removed ", "dragged_out ", "added ", "post_move "}) {
            if (line.rfind(kind, 0) == 0) moves.push_back(line);
        }
    }
    // The pre and post notices enclose the whole move, and the sheet is removed from the old group
    // before it is added to the new one.
    EXPECT_EQ(moves, (strings{"pre_move a2", "removed a2", "dragged_out a2", "added a2", "post_move a2"}));
    // Dropped at row 1, the sheet goes in front of the tab that was there: b1 shifts to row 2.
    EXPECT_EQ(names(1), (strings{"b0", "a2", "b1", "b2", "b3", "b4"}));
    EXPECT_EQ(selected(1), (indices{1}));
    EXPECT_EQ(check_sheet_list_invariants(*list), "");
}

TEST_F(two_groups, foreign_drops_and_bad_rows_change_nothing) {
    // Drag data of another kind: it offers a different type and refuses to hand over a sheet, so
    // drop_tab has nothing to take from it.
    struct foreign : internal_drag_drop_data {
        std::vector<std::string> types() override { return {"text/plain"}; }
        bool get(substring, void**) override { return false; }
    } data;
    heard.take();
    source(1).drop_tab(0, &data);
    source(1).drop_tab(0, nullptr);
    source(0).tab_drag_row_moved(-1);
    source(0).tab_drag_row_moved(99);
    EXPECT_EQ(source(0).create_tab_drag_data(-1), nullptr);
    // Row 7 is past the five rows of the group.
    EXPECT_EQ(source(0).create_row_control(7), nullptr);
    EXPECT_EQ(source(0).create_drag_preview(&data), nullptr);
    EXPECT_EQ(heard.take(), strings{});
    EXPECT_EQ(names(1).size(), 5u);
}

TEST_F(two_groups, a_tab_dropped_nowhere_returns_to_its_place) {
    group(0).select(1, false, select_focus);
    group(0).select(3, true, select_focus);
    std::unique_ptr<internal_drag_drop_data> data = source(0).create_tab_drag_data(3);
    sheet* s = sheet_of_drag_data(data.get());
    source(0).tab_drag_row_moved(3);
    // Between leaving and being dropped the sheet has no holder, so it can't report to the list.
    EXPECT_EQ(s->holder(), nullptr);
    // The source remembers where the tab was: it goes back to row 3, selected and current again
    // beside tab 1. A second return is refused, as nothing is out any more.
    EXPECT_TRUE(source(0).return_dragged_sheet(s));
    EXPECT_EQ(group(0).tab(3), s);
    EXPECT_EQ(selected(0), (indices{1, 3}));
    EXPECT_EQ(group(0).current_index(), 3);
    EXPECT_FALSE(source(0).return_dragged_sheet(s));
    EXPECT_EQ(check_sheet_list_invariants(*list), "");
}

// Making a label starts the font threads; labels measure in the pinned fonts.
struct two_groups_threads : two_groups {
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(two_groups_threads, labels_and_answers_of_the_rows) {
    group(0).select(1, false, select_focus);
    group(0).select(2, true, select_focus);
    list->focus_group(0);
    SP<control> const label = source(0).create_row_control(2);
    auto* text = dynamic_cast<label_control*>(label.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "a2");
    EXPECT_TRUE(source(0).is_selected(2));
    EXPECT_TRUE(source(0).is_current(2));
    EXPECT_FALSE(source(1).is_current(0));
    EXPECT_TRUE(source(0).is_front_tab(2));
    // Two tabs are selected, 1 and then 2, so the group shows several sheets, with the later one
    // current.
    EXPECT_TRUE(source(0).shows_multiple());
    EXPECT_EQ(source(0).row_count(), 5);
    list->set_group_count(1);
    EXPECT_EQ(list->group_count(), 1);
}

TEST(group_data_source, a_detached_source_answers_empty) {
    SP<sheet_list> list(new sheet_list(nullptr, nullptr));
    list->set_group_count(2);
    list->group_at(1)->insert_sheet(SP<sheet>(new fake_sheet("x", "")), true, -1, false);
    // The extra reference keeps the source alive after its group is dropped, as a view still
    // holding it would. From then on it must answer with no rows, null and false instead of
    // reaching for the group.
    SP<group_data_source> kept(list->group_data_source_of(1));
    list->set_group_count(1);
    EXPECT_EQ(kept->row_count(), 0);
    EXPECT_EQ(kept->create_row_control(0), nullptr);
    EXPECT_FALSE(kept->is_selected(0));
    EXPECT_FALSE(kept->row_event(0, press(1, 1, 0)));
}

}  // namespace
