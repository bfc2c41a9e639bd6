// set_setting and toggle_setting through the control's command table: they
// write the view's own layer, read the effective value through the buffer's
// layer, and leave input fields alone.

#include "tandril/text/view/commands/settings_commands.h"

#include <gtest/gtest.h>

#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

// The command is looked up in the control's table and asked is_checked without being run, so
// checking changes no setting. The lookup's result is dereferenced at once, so the name has to be
// one the table holds.
bool checked(control_command_rig& rig, char const* name, char const* args) {
    return rig.text_control->find_command(name)->is_checked(json(args));
}

TEST(settings_commands, set_setting_is_checked_while_the_effective_value_equals_its_own_inherited_included) {
    control_command_rig rig(U"text");
    // The 3 goes into the buffer's layer and the view's own layer has no "tab_size", so the first
    // mark below can come from nowhere but inheritance.
    rig.set_buffer_setting("tab_size", value::make_int(3));
    char const three[] = R"({"setting":"tab_size","value":3})";
    char const four[] = R"({"setting":"tab_size","value":4})";
    EXPECT_TRUE(checked(rig, "set_setting", three)) << "inherited from the buffer";
    EXPECT_FALSE(checked(rig, "set_setting", four));
    // 3.0 parses as a real number and 3 as an integer. The comparison takes the kind into account,
    // so equal amounts of different kinds do not match.
    EXPECT_FALSE(checked(rig, "set_setting", R"({"setting":"tab_size","value":3.0})")) << "another kind";

    // Running the command writes 4 into the view's layer, which hides the buffer's 3, so the mark
    // moves from the first set of arguments to the second.
    EXPECT_TRUE(rig.run("set_setting", four));
    EXPECT_TRUE(checked(rig, "set_setting", four));
    EXPECT_FALSE(checked(rig, "set_setting", three));
}

TEST(settings_commands, set_setting_compares_deeply_and_needs_both_members) {
    control_command_rig rig(U"text");
    EXPECT_TRUE(rig.run("set_setting", R"({"setting":"rulers","value":[80,{"at":100}]})"));
    EXPECT_TRUE(checked(rig, "set_setting", R"({"setting":"rulers","value":[80,{"at":100}]})"));
    EXPECT_FALSE(checked(rig, "set_setting", R"({"setting":"rulers","value":[80,{"at":101}]})"));

    // Three malformed calls: no value, no setting name, and a name that is not a string. What they
    // answer is left open; the test asks that "rulers" still holds the list written above.
    rig.run("set_setting", R"({"setting":"rulers"})");
    rig.run("set_setting", R"({"value":7})");
    rig.run("set_setting", R"({"setting":5,"value":7})");
    EXPECT_EQ(*rig.view->get_settings()->get("rulers"), json("[80,{\"at\":100}]"));
    // With no value given there is nothing to compare the effective one with, so the item stays
    // unchecked although "rulers" is set.
    EXPECT_FALSE(checked(rig, "set_setting", R"({"setting":"rulers"})"));
}

TEST(settings_commands, toggle_setting_starts_from_false_for_an_absent_or_non_boolean_setting) {
    struct toggle_case {
        char const* before;  // the view setting "flag" before, as JSON; null: absent
        bool after;
    };
    for (toggle_case c : {toggle_case{nullptr, true}, {"\"yes\"", true}, {"1", true}, {"true", false}, {"false", true}}) {
        control_command_rig rig(U"text");
        // A row without a prior value skips the write, so the setting is truly absent rather than
        // stored as null.
        if (c.before) rig.view->get_settings()->set("flag", json(c.before));
        // The mark before the run is the opposite of the value after it: the string "yes" counts
        // as false, so it is unchecked and toggles to true, while a real true is checked and
        // toggles to false.
        EXPECT_EQ(checked(rig, "toggle_setting", R"({"setting":"flag"})"), !c.after) << (c.before ? c.before : "absent");
        EXPECT_TRUE(rig.run("toggle_setting", R"({"setting":"flag"})"));
        // get_own looks at the view's layer alone, so a value written to the buffer's layer would
        // not pass here.
        EXPECT_EQ(*rig.view->get_settings()->get_own("flag"), value::make_bool(c.after))
            << (c.before ? c.before : "absent");
        EXPECT_EQ(checked(rig, "toggle_setting", R"({"setting":"flag"})"), c.after);
    }
}

TEST(settings_commands, toggle_setting_reads_word_wrap_as_the_view_resolved_it) {
    control_command_rig rig(U"plain prose");
    // Plain text is not source code, so "auto" wraps.
    rig.view->get_settings()->set("word_wrap", value(std::string("auto")));
    // Setting a value does not by itself bring the style up to date; the notification makes the
    // view resolve "auto" into style.word_wrap, which the next line requires.
    rig.view->get_settings()->notify_changed();
    ASSERT_TRUE(rig.view->style.word_wrap);
    // The stored value is the string "auto", which the generic rule would count as false. For
    // "word_wrap" the resolved style decides, so the item is checked and toggling gives false, not
    // true.
    EXPECT_TRUE(checked(rig, "toggle_setting", R"({"setting":"word_wrap"})"));

    rig.run("toggle_setting", R"({"setting":"word_wrap"})");
    EXPECT_EQ(*rig.view->get_settings()->get_own("word_wrap"), value::make_bool(false));
    // The test sends no notification after the toggle, so the style can follow the new value only
    // if the command run announces the change.
    EXPECT_FALSE(rig.view->style.word_wrap);
    EXPECT_FALSE(checked(rig, "toggle_setting", R"({"setting":"word_wrap"})"));
}

TEST(settings_commands, input_fields_keep_their_settings) {
    control_command_rig rig(U"text", {.widget = true});
    rig.set_buffer_setting("tab_size", value::make_int(3));
    EXPECT_FALSE(rig.run("set_setting", R"({"setting":"tab_size","value":8})"));
    EXPECT_FALSE(rig.run("toggle_setting", R"({"setting":"flag"})"));
    EXPECT_FALSE(rig.run("detect_indentation"));
    // The effective value is still the buffer's 3, so the refused 8 reached no layer that the view
    // reads.
    EXPECT_EQ(*rig.view->get_settings()->get("tab_size"), value::make_int(3));
    // get answers a null pointer for a setting that no layer holds, which shows that the refused
    // toggle did not even store false.
    EXPECT_EQ(rig.view->get_settings()->get("flag"), nullptr);
    // Still answered for menus.
    EXPECT_TRUE(checked(rig, "set_setting", R"({"setting":"tab_size","value":3})"));
}

}  // namespace
