#include "app/window/status_bar/panel_switcher_menu.h"

#include <gtest/gtest.h>

#include "core/command_string.h"
#include "core/value.h"
#include "tests/support/json_values.h"

namespace {

using strings = std::vector<std::string>;

strings captions(std::vector<px_menu_entry> const& menu) {
    strings out;
    for (px_menu_entry const& e : menu) out.push_back(e.caption);
    return out;
}

TEST(panel_switcher_menu_test, captions_of_known_and_other_panels) {
    struct row {
        char const* name;
        char const* caption;
    } const rows[] = {
        {"console", "Console"},
        {"find_in_files", "Find in Files"},
        {"output.find_results", "Find Results"},
        {"output.exec", "Build Results"},
        {"output.build_log", "Output: Build Log"},
        {"output.a__b", "Output: A  B"},
        {"output.", "Output: "},
        {"output.x_1st_run", "Output: X 1st Run"},
        {"my_panel", "my_panel"},
    };
    for (row const& r : rows) EXPECT_EQ(panel_caption(r.name), r.caption) << r.name;
}

TEST(panel_switcher_menu_test, main_panels_sorted_then_the_output_group) {
    std::vector<switchable_panel> const panels = {
        {"replace"},
        {"output.build_log"},
        {"console"},
        {"output.exec"},
        {"find"},
        {"hidden", true},
        {"output.find_results", false, true},  // empty: left out
        {"output.apple"},
        {"find_in_files"},
        {"Zebra"},
    };
    EXPECT_EQ(captions(panel_switcher_entries(panels, false)),
              (strings{"Console", "-", "Find", "Find in Files", "Replace", "Zebra", "-", "Build Results",
                       "Output: Apple", "Output: Build Log"}));
    EXPECT_EQ(captions(panel_switcher_entries(panels, true)),
              (strings{"Hide Panel", "-", "Console", "-", "Find", "Find in Files", "Replace", "Zebra", "-",
                       "Build Results", "Output: Apple", "Output: Build Log"}));
    EXPECT_EQ(panel_switcher_entries(panels, true).front().command, "hide_panel");

    std::vector<switchable_panel> const with_results = {{"output.find_results", false, false}, {"output.x"}};
    EXPECT_EQ(captions(panel_switcher_entries(with_results, false)), (strings{"Find Results", "-", "-", "Output: X"}));
    EXPECT_TRUE(panel_switcher_entries({}, false).empty());
}

TEST(panel_switcher_menu_test, commands_carry_the_panel_as_json) {
    std::vector<switchable_panel> const panels = {
        {"console"}, {"find"}, {"output.build_log"}, {"we\"ird\\na\nme\t"},
    };
    struct row {
        char const* caption;
        char const* arguments;
    } const rows[] = {
        {"Console", R"({"panel": "console", "toggle": true})"},
        {"Find", R"({"panel": "find", "reverse": false})"},
        {"Output: Build Log", R"({"panel": "output.build_log"})"},
        {"we\"ird\\na\nme\t", R"({"panel": "we\"ird\\na\nme\t"})"},
    };
    std::vector<px_menu_entry> const menu = panel_switcher_entries(panels, false);
    for (row const& r : rows) {
        auto const found = std::find_if(menu.begin(), menu.end(), [&r](px_menu_entry const& e) { return e.caption == r.caption; });
        ASSERT_NE(found, menu.end()) << r.caption;
        substring name;
        value arguments;
        ASSERT_TRUE(parse_command_string(substring(found->command), &name, &arguments)) << found->command;
        EXPECT_EQ(name, substring("show_panel"));
        EXPECT_EQ(test_support::compact(arguments), test_support::compact(test_support::json(r.arguments))) << r.caption;
    }
}

}  // namespace
