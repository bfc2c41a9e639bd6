// A menu item for a plug-in's application command, with the real 3.14
// runner: the menu delegate shows the caption, enabled, visible and checked
// states the plug-in computes from the item's arguments.

#include <gtest/gtest.h>

#include <string>

#include "app/startup/app_menu_delegate.h"
#include "core/init_core.h"
#include "core/string_buffer.h"
#include "platform/menu_delegate.h"
#include "tests/plugin/host/real_runners.h"

namespace {

// The class name gives the command name "menu_toggle". Arguments missing from the item take the
// Python defaults, so a bare item is off and not hidden. The description is empty while off, which
// makes the delegate build the caption from the command name.
char const package_source[] = R"py(import corvane


class MenuToggleCommand(corvane.ApplicationCommand):
    def is_enabled(self, on=False, **args):
        return on

    def is_visible(self, hide=False, **args):
        return not hide

    def is_checked(self, on=False, **args):
        return on

    def description(self, on=False, **args):
        return "Toggle (on)" if on else ""
)py";

TEST(plugin_menu_item_threads, the_plugin_decides_the_items_caption_and_states) {
    init_core();
    host_testing::real_runners runners{{{"Menu", "3.14", package_source}}};
    ASSERT_TRUE(runners.ready) << runners.error;
    // The lambda refers to `runners`, which is declared first and so outlives the delegate. No key
    // binding table is given.
    app_menu_delegate delegate([&](substring name) { return runners.modules().find_application_command(name); },
                               nullptr);
    struct row {
        char const* item;
        char const* caption;
        bool enabled, visible, checked;
    };
    // "on" drives caption, enabled and checked together, while "hide" touches visibility alone;
    // the last two rows show that the two do not affect each other.
    for (row const& r : {
             row{"menu_toggle", "Menu Toggle", false, true, false},
             row{"menu_toggle {\"on\": true}", "Toggle (on)", true, true, true},
             row{"menu_toggle {\"on\": true, \"hide\": true}", "Toggle (on)", true, false, true},
             row{"menu_toggle {\"hide\": true}", "Menu Toggle", false, false, false},
         }) {
        SCOPED_TRACE(r.item);
        px_menu_item_state state;
        string_buffer scratch;
        // Without a window there is no focus chain to search, so the command can only come from
        // the application lookup.
        delegate.state_in(substring(r.item), nullptr, nullptr, &state, &scratch);
        EXPECT_EQ(state.caption.str(), r.caption);
        EXPECT_EQ(state.enabled, r.enabled);
        EXPECT_EQ(state.visible, r.visible);
        EXPECT_EQ(state.checked, r.checked);
    }
}

}  // namespace
