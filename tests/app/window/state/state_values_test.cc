#include "app/window/state/state_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/sheets/sheet_list_group.h"
#include "core/history_list.h"
#include "tests/app/window/state/state_sheet.h"
#include "tests/support/json_values.h"

namespace {

using state_test::state_sheet;
using test_support::compact;
using test_support::json;

TEST(state_values, the_side_bar_width_is_taken_when_finite_and_in_range) {
    struct row {
        char const* state;
        double scale;
        double width;  // -1 when refused
    };
    std::vector<row> const rows = {
        {R"({"side_bar_width": 250})", 1, 250},   {R"({"side_bar_width": 250.5})", 1, 250.5},
        {R"({"side_bar_width": 50})", 1, 50},     {R"({"side_bar_width": 49.9})", 1, -1},
        {R"({"side_bar_width": 100})", 2, 100},   {R"({"side_bar_width": 99})", 2, -1},
        {R"({"side_bar_width": 8192})", 1, 8192}, {R"({"side_bar_width": 8192.5})", 1, -1},
        {R"({"side_bar_width": 1e300})", 1, -1},  {R"({"side_bar_width": -1e300})", 1, -1},
        {R"({"side_bar_width": 1e400})", 1, -1},  {R"({"side_bar_width": -300})", 1, -1},
        {R"({"side_bar_width": "300"})", 1, -1},  {R"({"side_bar_width": null})", 1, -1},
        {R"({"side_bar_width": [300]})", 1, -1},  {R"({})", 1, -1},
        {R"([{"side_bar_width": 300}])", 1, -1},  {R"({"side_bar_width": 9223372036854775807})", 1, -1},
    };
    for (row const& r : rows) {
        double width = -1;
        EXPECT_EQ(read_side_bar_width(json(r.state), r.scale, &width), r.width >= 0) << r.state;
        EXPECT_EQ(width, r.width) << r.state;
    }
}

TEST(state_values, the_project_path_is_kept_relative_to_the_workspace_folder) {
    struct row {
        char const* project;
        char const* workspace;
        char const* written;
    };
    std::vector<row> const rows = {
        {"/w/app.corvane-project", "/w/app.corvane-workspace", "app.corvane-project"},
        {"/w/sub/app.corvane-project", "/w/app.corvane-workspace", "sub/app.corvane-project"},
        {"/elsewhere/app.corvane-project", "/w/app.corvane-workspace", "/elsewhere/app.corvane-project"},
        {"/w2/app.corvane-project", "/w/app.corvane-workspace", "/w2/app.corvane-project"},
        {"/w/app.corvane-project", "", "/w/app.corvane-project"},
        {"", "/w/app.corvane-workspace", ""},
    };
    for (row const& r : rows) {
        std::string const written = written_project_path(r.project, r.workspace);
        EXPECT_EQ(written, r.written) << r.project << " in " << r.workspace;
        value_map state;
        state["project"] = written;
        EXPECT_EQ(read_project_path(value(std::move(state)), r.workspace), r.project) << r.project;
    }
    EXPECT_EQ(read_project_path(json(R"({"project": "../up/p.corvane-project"})"), "/w/x/a.corvane-workspace"),
              "/w/up/p.corvane-project");
    for (char const* state : {R"({})", R"({"project": 5})", R"({"project": ""})", R"([])"}) {
        EXPECT_EQ(read_project_path(json(state), "/w/a.corvane-workspace"), "") << state;
    }
}

TEST(state_values, a_new_windows_history_gains_the_files_of_the_tabs) {
    SP<sheet_list> list(new sheet_list(nullptr, nullptr));
    list->set_group_count(2);
    list->insert_sheet(SP<sheet>(new state_sheet("text", "a", "/p/a.txt")), 0, true, -1);
    list->insert_sheet(SP<sheet>(new state_sheet("text", "untitled", "")), 0, true, -1);
    SP<sheet> semi(new state_sheet("text", "peek", "/p/peek.txt"));
    semi->set_flags(sheet_semi_transient | sheet_unlisted);
    list->insert_sheet(semi, 0, true, -1);
    list->insert_sheet(SP<sheet>(new state_sheet("image", "b", "/p/b.png")), 1, true, -1);
    list->set_transient_sheet(SP<sheet>(new state_sheet("text", "preview", "/p/preview.txt")), 1, false);
    ASSERT_NE(list->group_at(1)->transient_sheet(), nullptr);

    history_list history(history_list::remove_duplicates);
    history.add("/old/one.txt");
    history.add("/p/b.png");
    value const files = new_window_file_history(history, *list);
    EXPECT_EQ(compact(files), R"(["/p/b.png", "/p/a.txt", "/old/one.txt"])");
    EXPECT_EQ(history.size(), 2);
}

}  // namespace
