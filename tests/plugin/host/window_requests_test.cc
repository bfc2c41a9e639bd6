/*
 * Calls the window request functions directly on a real window and checks each effect by asking
 * other requests about the same window. Sheets and views are known by the numeric ids that earlier
 * calls returned, so the tests make their sheets first and then compare id lists, where order
 * counts. A layout goes in as a grid value and comes back through the layout query, while the
 * group queries show where the sheets ended up. Zero, -1, null or an empty list is the answer when
 * the window, group or sheet does not exist.
 */
#include "plugin/host/window_requests.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/host/buffer_sheet_requests.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/window_layout_requests.h"
#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/support/json_values.h"

namespace {

class window_requests_threads : public host_testing::plugin_window_fixture {};
using ids = std::vector<uint32_t>;
using place = std::pair<int32_t, int32_t>;

TEST_F(window_requests_threads, a_file_opens_at_its_encoded_position_and_a_new_file_becomes_active) {
    EXPECT_EQ(api_active_window(), id);
    std::string const path = write("a.txt", "one\ntwo two\nthree\n");
    // The position in the path counts from 1 and where() counts from 0, so ":2:5" is reported as
    // 1:4.
    uint32_t const opened = api_window_open_file(id, path + ":2:5", open_encoded_position, -1);
    ASSERT_NE(opened, 0u);
    EXPECT_EQ(where(), "a.txt 1:4");
    EXPECT_EQ(api_window_active_view(id), opened);
    uint32_t const made = api_window_new_file(id, 0xFF, "");
    ASSERT_NE(made, 0u);
    EXPECT_NE(made, opened);
    EXPECT_EQ(api_window_active_view(id), made);
    uint32_t const made_sheet = api_window_active_sheet(id);
    // Sheets and views have separate ids; the active sheet has to lead back to the view that
    // new_file returned.
    EXPECT_EQ(api_sheet_view(made_sheet), made);
    // Only the transient and add-to-selection flags reach the window: the
    // new file is a preview, not a tab.
    EXPECT_EQ(api_window_get_sheet_index(id, made_sheet), place(0, -1));
    // The preview is left out of the sheet list, so only the tab of a.txt is counted.
    EXPECT_EQ(api_window_sheets(id).size(), 1u);
    EXPECT_EQ(api_window_transient_sheet_in_group(id, 0), made_sheet);
    EXPECT_EQ(api_window_transient_view_in_group(id, 0), made);
    EXPECT_EQ(api_window_transient_sheet_in_group(id, 5), 0u);
    // The transient view comes first, and only when asked for.
    EXPECT_EQ(api_window_views(id, true), (ids{made, opened}));
    EXPECT_EQ(api_window_views(id, false), ids{opened});
    EXPECT_EQ(api_window_views_in_group(id, 0), ids{opened});
    EXPECT_EQ(api_window_num_views_in_group(id, 0), 1u);
    // As unsigned, -1 becomes 4294967295, which must count as a group that does not exist and not
    // wrap round to a real one.
    EXPECT_EQ(api_window_num_views_in_group(id, uint32_t(-1)), 0u);
}

TEST_F(window_requests_threads, two_columns_then_sheets_move_between_the_groups) {
    uint32_t const first = new_sheet();
    uint32_t const second = new_sheet();
    uint32_t const third = new_sheet();
    EXPECT_EQ(api_window_sheets(id), (ids{first, second, third}));
    // A cell is left, top, right, bottom, given as indexes into the cols and rows edges: [1, 0, 2,
    // 1] runs from cols[1] = 0.5 to cols[2] = 1.0 over the full height.
    value const two_columns = test_support::json(R"({"cols": [0.0, 0.5, 1.0], "rows": [0.0, 1.0],
                                                     "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})");
    api_window_set_layout(id, two_columns);
    EXPECT_EQ(api_window_num_groups(id), 2);
    EXPECT_EQ(api_window_get_layout(id), two_columns);
    // The unknown id is skipped without stopping the move. The others land in the order given, not
    // their old tab order, and end up selected.
    api_window_move_sheets_to_group(id, {third, 999999, first}, 1, 0, true);
    EXPECT_EQ(api_window_sheets_in_group(id, 0), ids{second});
    EXPECT_EQ(api_window_sheets_in_group(id, 1), (ids{third, first}));
    // The skipped id leaves no gap: third is at 0 and first directly after it at 1.
    EXPECT_EQ(api_window_get_sheet_index(id, first), place(1, 1));
    EXPECT_EQ(api_window_selected_sheets_in_group(id, 1), (ids{third, first}));
    EXPECT_EQ(api_window_active_view_in_group(id, 1), api_window_active_view(id));
    // Placing at index 1 inserts rather than replaces, so third, first becomes third, second,
    // first.
    api_window_set_sheet_index(id, second, 1, 1);
    EXPECT_EQ(api_window_sheets_in_group(id, 1), (ids{third, second, first}));
    EXPECT_EQ(api_window_num_sheets_in_group(id, 1), 3u);
    EXPECT_EQ(api_window_num_sheets_in_group(id, uint32_t(-1)), 0u);
    // The moved sheets went with the focus.
    EXPECT_EQ(api_window_active_group(id), 1);
    EXPECT_EQ(api_window_active_sheet_in_group(id, 1), api_window_active_sheet(id));
    // Groups that do not exist change nothing.
    for (int32_t group : {-1, 2, 1000}) {
        // With groups 0 and 1, the values -1 and 2 lie just outside the range on either side.
        api_window_focus_group(id, group);
        api_window_move_sheets_to_group(id, {third}, group, 0, true);
    }
    EXPECT_EQ(api_window_active_group(id), 1);
    EXPECT_EQ(api_window_sheets_in_group(id, 0), ids{});
    EXPECT_EQ(api_window_sheets_in_group(id, 1), (ids{third, second, first}));
}

TEST_F(window_requests_threads, layouts_that_do_not_read_leave_the_grid_and_zero_cells_give_one_group) {
    value const two_rows = test_support::json(R"({"cols": [0.0, 1.0], "rows": [0.0, 0.5, 1.0],
                                                  "cells": [[0, 0, 1, 1], [0, 1, 1, 2]]})");
    api_window_set_layout(id, two_rows);
    ASSERT_EQ(api_window_num_groups(id), 2);
    // The third grid is well formed, but its cell ends at column edge 5 while cols has only edges
    // 0 and 1.
    for (char const* bad : {"[1, 2]", "\"cols\"",
                            R"({"cols": [0.0, 1.0], "rows": [0.0, 1.0], "cells": [[0, 0, 5, 1]]})"}) {
        // A refused layout answers 0 just as an accepted one does, so only reading the grid back
        // shows that it was left alone.
        EXPECT_EQ(api_window_set_layout(id, test_support::json(bad)), 0);
        EXPECT_EQ(api_window_get_layout(id), two_rows) << bad;
    }
    // An empty cell list is accepted, unlike the grids above: the count drops from two groups to
    // one.
    api_window_set_layout(id, test_support::json(R"({"cols": [0.0, 1.0], "rows": [0.0, 1.0], "cells": []})"));
    EXPECT_EQ(api_window_num_groups(id), 1);
}

TEST_F(window_requests_threads, a_thousand_columns_make_a_thousand_groups_and_one_cell_gathers_the_sheets_again) {
    uint32_t const first = new_sheet();
    uint32_t const second = new_sheet();
    value_map grid;
    value_array cols, rows{value::make_double(0.0), value::make_double(1.0)}, cells;
    // A thousand columns need 1001 edges, hence <= here and < in the loop over the cells.
    for (int i = 0; i <= 1000; ++i) cols.push_back(value::make_double(i / 1000.0));
    for (int i = 0; i < 1000; ++i)
        cells.push_back(value(value_array{value::make_int(i), value::make_int(0), value::make_int(i + 1),
                                          value::make_int(1)}));
    grid["cols"] = value(cols);
    grid["rows"] = value(rows);
    grid["cells"] = value(cells);
    EXPECT_EQ(api_window_set_layout(id, value(grid)), 0);
    drain();
    EXPECT_EQ(api_window_num_groups(id), 1000);
    EXPECT_EQ(api_window_get_layout(id), value(grid));
    api_window_move_sheets_to_group(id, {second}, 999, 0, true);
    EXPECT_EQ(api_window_sheets_in_group(id, 999), ids{second});
    api_window_set_layout(id, test_support::json(R"({"cols": [0.0, 1.0], "rows": [0.0, 1.0], "cells": [[0, 0, 1, 1]]})"));
    drain();
    EXPECT_EQ(api_window_num_groups(id), 1);
    ids in_one = api_window_sheets_in_group(id, 0);
    // Sorting leaves the order in which the groups are gathered open. The comparison then relies
    // on first having the lower id.
    std::sort(in_one.begin(), in_one.end());
    EXPECT_EQ(in_one, (ids{first, second}));
}

TEST_F(window_requests_threads, a_window_or_sheet_that_is_gone_gives_the_empty_answers) {
    uint32_t const sheet = new_sheet();
    uint32_t const gone = id + 1000;
    EXPECT_EQ(api_window_active_sheet(gone), 0u);
    EXPECT_EQ(api_window_new_file(gone, 0, ""), 0u);
    // The file does exist, so the zero can only come from the missing window.
    EXPECT_EQ(api_window_open_file(gone, write("b.txt", "b"), 0, -1), 0u);
    EXPECT_EQ(api_window_num_groups(gone), 0);
    EXPECT_TRUE(api_window_sheets(gone).empty());
    EXPECT_EQ(api_window_get_sheet_index(gone, sheet), place(-1, -1));
    EXPECT_TRUE(api_window_get_layout(gone).is_null());
    EXPECT_EQ(api_window_get_sheet_index(id, sheet + 1000), place(-1, -1));
    // A window that left the list is gone though its id was given.
    set_plugin_window_source(nullptr);
    // The same id answered until the source was cleared, so the window is looked up through the
    // source at the time of the call.
    EXPECT_EQ(api_window_num_groups(id), 0);
    EXPECT_EQ(api_active_window(), 0u);
}

}  // namespace
