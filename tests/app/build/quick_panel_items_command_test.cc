// "quick_panel" with "items" in a window whose pane hosts the overlays:
// the captions are listed, malformed items left out, and the chosen item's
// command runs in the window with its arguments once the panel closed.

#include "app/build/quick_panel_items_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/quick_panel_overlay.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/quick_panel/overlay_window_fixture.h"
#include "tests/support/json_values.h"
#include "ui/commands/command.h"
#include "ui/filter/filter_source.h"

namespace {

using test_support::json;
using strings = std::vector<std::string>;

class quick_panel_items_threads : public overlay_testing::overlay_window_fixture {};

// Four items go in and two come out. The second has a number for its caption and the third names
// no command, so only "C" and "C - Run" are listed, in their original order.
TEST_F(quick_panel_items_threads, the_chosen_item_runs_its_command_with_its_arguments) {
    open_text("a.c", "x\n");
    std::unique_ptr<command> items(make_quick_panel_items_command(window.get()));
    value const args = json(R"({"items": [
        {"caption": "C", "command": "a", "args": {"x": 1}},
        {"caption": 3, "command": "a"},
        {"caption": "No command"},
        {"caption": "C - Run", "command": "b", "args": {"y": 2}}]})");
    // An empty item list leaves the command disabled, while one with at least one usable item
    // enables it.
    EXPECT_FALSE(items->is_enabled(json(R"({"items": []})")));
    ASSERT_TRUE(items->is_enabled(args));
    items->run(args);
    auto* panel = find<quick_panel_overlay>("quick_panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(window->pane(0)->overlay_shown());
    ASSERT_NE(panel->list(), nullptr);
    filter_source* source = panel->list()->source();
    ASSERT_NE(source, nullptr);
    strings shown;
    for (int i = 0; i < source->entry_count(); ++i) shown.push_back(source->entry_display_text(i).str());
    EXPECT_EQ(shown, (strings{"C", "C - Run"}));

    // Typing "Run" into the panel's input narrows the list to "C - Run", so Enter must map the
    // filtered row back to the fourth item of the arguments. A row number used directly as an item
    // index would run "a" instead.
    panel->list()->input()->current_view()->buffer->insert(0, U"Run", true, true);
    input_event enter;
    enter.kind = input_event_kind::key;
    enter.data.key = {1, key_codes::enter, 0};
    ASSERT_TRUE(panel->list()->pre_handle_input(enter));
    // The log is cleared after Enter has been handled and before the drain, so a command run
    // straight from the key press would be lost here. Only one that runs later, from the drained
    // work, is counted.
    events.clear();
    drain();
    strings ran;
    for (std::string const& e : events) {
        // A search from the end limited to position 0 is a prefix test, so other events logged
        // during the drain are passed over.
        if (e.rfind("run ", 0) == 0) ran.push_back(e);
    }
    EXPECT_EQ(ran, strings{window_test::with_args("run b", json(R"({"y": 2})"))});
}

}  // namespace
