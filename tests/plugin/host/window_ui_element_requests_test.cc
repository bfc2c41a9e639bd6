// The parts of a window's chrome a plug-in shows and hides by number: each
// single part follows the request and reads back as set, a number that
// names no part (a combination of bits among them) changes nothing.

#include "plugin/host/window_ui_element_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plugin/host/plugin_window_fixture.h"

namespace {

class window_ui_element_requests_threads : public host_testing::plugin_window_fixture {
protected:
    // What the window itself says of each part.
    std::vector<bool> parts() {
        return {window->current_flags().side_bar_visible, window->minimap_shown(), window->tabs_shown(),
                window->status_bar_shown(), window->is_menu_visible(), window->open_files_shown()};
    }
};

TEST_F(window_ui_element_requests_threads, each_part_reads_back_as_set) {
    uint32_t const elements[] = {plugin_ui_side_bar,   plugin_ui_minimap, plugin_ui_tabs,
                                 plugin_ui_status_bar, plugin_ui_menu,    plugin_ui_open_files};
    for (size_t i = 0; i < std::size(elements); ++i) {
        uint32_t const element = elements[i];
        for (bool const visible : {false, true, true, false}) {
            std::vector<bool> want = parts();
            EXPECT_EQ(api_window_set_ui_element_visible(id, element, visible, false), 0);
            drain();
            // Without a native window the menu counts as shown whatever is asked.
            want[i] = element == plugin_ui_menu && !window->window() ? true : visible;
            EXPECT_EQ(api_window_is_ui_element_visible(id, element), want[i]) << element;
            EXPECT_EQ(parts(), want) << "element " << element << " set " << visible;
        }
    }
}

TEST_F(window_ui_element_requests_threads, numbers_that_name_no_part_change_nothing) {
    api_window_set_ui_element_visible(id, plugin_ui_tabs, false, false);
    std::vector<bool> const before = parts();
    for (uint32_t const number : {0u, 3u, 6u, 12u, 64u, 63u, 0xFFFFFFFFu}) {
        for (bool const visible : {true, false}) {
            EXPECT_EQ(api_window_set_ui_element_visible(id, number, visible, true), 0);
            EXPECT_FALSE(api_window_is_ui_element_visible(id, number)) << number;
        }
    }
    EXPECT_EQ(parts(), before);
}

}  // namespace
