// detect_indentation and trim_trailing_white_space through the control's
// command table: the view settings the guess writes, its status message,
// and the trim's two switches.

#include "tandril/text/view/commands/white_space_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "core/notification_manager.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;

namespace {

struct WhiteSpaceCommands : ::testing::Test {
    WhiteSpaceCommands() {
        set_notification_manager(new NotificationManager(true));
        notification_manager()->set_status("before");
    }
    ~WhiteSpaceCommands() override { destroy_notification_manager(); }

    static std::string status() { return notification_manager()->current_status(); }
};

TEST_F(WhiteSpaceCommands, detect_indentation_sets_the_view_and_says_what_it_found) {
    struct detect_case {
        std::u32string text;
        bool tabs;
        int width;
        char const* message;
    };
    for (detect_case const& c :
         {detect_case{U"f {\n    a\n        b\n    c\n}\n", false, 4,
                      "Detect Indentation: Setting indentation to 4 spaces"},
          detect_case{U"f {\n\ta\n\t\tb\n\tc\n}\n", true, 3,
                      "Detect Indentation: Setting indentation to tabs with width 3"}}) {
        control_command_rig rig(c.text);
        rig.set_buffer_setting("tab_size", value::make_int(3));
        rig.set_buffer_setting("translate_tabs_to_spaces", value::make_bool(!c.tabs));
        EXPECT_TRUE(rig.run("detect_indentation"));
        // The view hands these keys on to the buffer's layer.
        settings const& effective = *rig.view->get_settings();
        EXPECT_EQ(*effective.get("tab_size"), value::make_int(c.width)) << c.message;
        EXPECT_EQ(*effective.get("translate_tabs_to_spaces"), value::make_bool(!c.tabs)) << c.message;
        EXPECT_EQ(status(), c.message);
    }
}

TEST_F(WhiteSpaceCommands, detect_indentation_is_silent_when_asked_and_when_nothing_is_indented) {
    control_command_rig indented(U"f {\n  a\n}\n");
    indented.run("detect_indentation", R"({"show_message":false})");
    EXPECT_EQ(*indented.view->get_settings()->get("tab_size"), value::make_int(2));
    EXPECT_EQ(status(), "before");

    control_command_rig flat(U"a\nb\n");
    flat.set_buffer_setting("tab_size", value::make_int(5));
    flat.run("detect_indentation");
    EXPECT_EQ(*flat.view->get_settings()->get("tab_size"), value::make_int(5));
    EXPECT_EQ(flat.view->get_settings()->get("translate_tabs_to_spaces"), nullptr);
    EXPECT_EQ(status(), "before");
}

TEST_F(WhiteSpaceCommands, trim_keeps_the_white_space_before_carets_only_when_told) {
    struct trim_case {
        char const* args;
        char const* after;
    };
    for (trim_case c : {trim_case{"null", "ab\ncd\n"}, {R"({"trim_on_caret":false})", "ab  \ncd\n"}}) {
        control_command_rig rig(U"ab  \ncd\t\n");
        rig.view->edit_selection() = SelectionSet(SelectionRegion(4, 4));
        EXPECT_TRUE(rig.run("trim_trailing_white_space", c.args));
        EXPECT_EQ(rig.text(), c.after) << c.args;
    }
}

TEST_F(WhiteSpaceCommands, trim_of_only_modified_lines_leaves_the_others) {
    control_command_rig rig(U"ab  \ncd  \n");
    rig.buffer->reset_reference_document();
    rig.view->edit_selection() = SelectionSet(SelectionRegion(7, 7));
    rig.run("insert", R"({"characters":"x"})");
    rig.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    rig.run("trim_trailing_white_space", R"({"only_modified":true})");
    EXPECT_EQ(rig.text(), "ab  \ncdx\n");
}

}  // namespace
