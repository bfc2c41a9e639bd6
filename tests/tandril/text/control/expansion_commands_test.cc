// "expand_selection" and "expand_selection_to_paragraph" through the
// control's table: the bracket kind the "brackets" argument names wins over
// the buffer's settings, missing or unknown units do nothing, and every
// expansion is an undo step of its own.

#include "tandril/text/view/commands/expansion_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tandril/text/control/control_command_rig.h"
#include "ui/commands/edit_command_string.h"

using namespace command_testing;

// In this text the parentheses enclose points 2 to 12 and the square brackets 3 to 5, so the
// resulting region alone tells which kind was matched. Either half of a pair names its kind. A
// value that is not exactly one bracket character, such as "x", "()" or 2, names no kind, and the
// buffer's settings decide as if the argument were absent.
TEST(expansion_commands, a_named_bracket_kind_wins_over_the_buffer_settings) {
    // The rows whose arguments hold a closing parenthesis right before a quote use the raw string
    // delimiter j, since that pair of characters would end a plain raw string early.
    struct row {
        char const* args;
        bool square_in_buffer;  // besides parentheses, which the buffer always matches here
        SelectionRegion expected;
    };
    // "f([ab], (cd))" with the caret between a and b.
    row const rows[] = {
        {R"({"to":"brackets","brackets":"]"})", false, {3, 5}},
        {R"({"to":"brackets","brackets":"["})", false, {3, 5}},
        {R"({"to":"brackets","brackets":"("})", true, {2, 12}},
        {R"j({"to":"brackets","brackets":")"})j", true, {2, 12}},
        {R"({"to":"brackets"})", false, {2, 12}},
        {R"({"to":"brackets"})", true, {3, 5}},
        {R"({"to":"brackets","brackets":"x"})", false, {2, 12}},
        {R"j({"to":"brackets","brackets":"()"})j", true, {3, 5}},
        {R"({"to":"brackets","brackets":2})", false, {2, 12}},
        // No braces or angle brackets around the caret: it stays.
        {R"({"to":"brackets","brackets":"{"})", true, {4, 4}},
        {R"({"to":"brackets","brackets":">"})", true, {4, 4}},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"f([ab], (cd))");
        rig.set_buffer_setting("match_brackets_parens", value::make_bool(true));
        rig.set_buffer_setting("match_brackets_square", value::make_bool(r.square_in_buffer));
        // Braces and angle brackets are switched on although the text has none, so the two rows
        // that stay at 4 do so for want of such a pair and not because a setting is off. They also
        // show that a named kind never falls back to the other pairs around the caret.
        rig.set_buffer_setting("match_brackets_braces", value::make_bool(true));
        rig.set_buffer_setting("match_brackets_angle", value::make_bool(true));
        rig.view->edit_selection() = SelectionSet(SelectionRegion(4, 4));
        rig.run("expand_selection", r.args);
        EXPECT_EQ(rig.view->selection(), SelectionSet(r.expected)) << r.args << " square " << r.square_in_buffer;
    }
}

// Inside "<ab>" lie points 1 to 3. Of the four combinations, only the one with neither the name
// nor the setting leaves the caret at 2.
TEST(expansion_commands, angle_brackets_are_found_only_when_named_or_matched) {
    for (bool angle_in_buffer : {false, true}) {
        for (char const* args : {R"({"to":"brackets"})", R"({"to":"brackets","brackets":"<"})"}) {
            control_command_rig rig(U"<ab>");
            rig.set_buffer_setting("match_brackets_angle", value::make_bool(angle_in_buffer));
            rig.view->edit_selection() = SelectionSet(SelectionRegion(2, 2));
            rig.run("expand_selection", args);
            bool const named = std::string(args).find('<') != std::string::npos;
            EXPECT_EQ(rig.view->selection(),
                      SelectionSet(named || angle_in_buffer ? SelectionRegion(1, 3) : SelectionRegion(2, 2)))
                << args << " angle " << angle_in_buffer;
        }
    }
}

// The caret's line starts at 8 and its newline is at 22, so units that take the newline end at 23
// and line_without_eol ends at 22. The word fills its parentheses, which is why word and brackets
// both give 17 to 21.
TEST(expansion_commands, each_unit_grows_the_caret) {
    struct row {
        char const* to;
        SelectionRegion expected;
    };
    // "one two\n  three (four)\nfive" with the caret inside "four".
    row const rows[] = {
        {"line", {8, 23}},          {"line_prev", {8, 23}},        {"line_without_eol", {8, 22}},
        {"line_strict", {8, 23}},   {"word", {17, 21}},            {"brackets", {17, 21}},
        {"scope", {17, 21}},        {"indentation", {8, 23}},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"one two\n  three (four)\nfive");
        rig.set_buffer_setting("match_brackets_parens", value::make_bool(true));
        rig.view->edit_selection() = SelectionSet(SelectionRegion(19, 19));
        std::string const args = std::string(R"({"to":")") + r.to + "\"}";
        rig.run("expand_selection", args.c_str());
        EXPECT_EQ(rig.view->selection(), SelectionSet(r.expected)) << r.to;
    }
}

// The caret stands after "a" within "(a b)", where a line, word or bracket expansion would have
// something to select, so an unmoved caret means the arguments were refused. Unit names are
// case-sensitive, and naming a bracket kind does not imply the brackets unit.
TEST(expansion_commands, missing_or_unknown_units_do_nothing_and_leave_no_group) {
    for (char const* args : {"null", "{}", R"("line")", R"(["line"])", R"({"to":"Line"})", R"({"to":"paragraph"})",
                             R"({"to":1})", R"({"brackets":"("})"}) {
        control_command_rig rig(U"f(a b)\nc");
        rig.view->edit_selection() = SelectionSet(SelectionRegion(3, 3));
        rig.run("expand_selection", args);
        EXPECT_EQ(rig.view->selection(), SelectionSet(SelectionRegion(3, 3))) << args;
        EXPECT_TRUE(rig.undo_groups().empty()) << args;
    }
}

// The caret starts on the last line, "d". The first run selects that line, 6 to 7, and each
// further run adds the line above: 4 to 7, then 2 to 7.
TEST(expansion_commands, every_expansion_is_an_undo_step_of_its_own) {
    control_command_rig rig(U"a\nb\nc\nd");
    rig.view->edit_selection() = SelectionSet(SelectionRegion(6, 6));
    for (int i = 0; i < 3; ++i) rig.run("expand_selection", R"({"to":"line_prev"})");
    EXPECT_EQ(rig.view->selection(), SelectionSet(SelectionRegion(2, 7)));
    std::string const name =
        format_edit_command_string("expand_selection", test_support::json(R"({"to":"line_prev"})"));
    // Identical commands in a row are not merged: three runs leave three groups, each named after
    // the command with its arguments. One soft undo therefore goes back one line only, to 4 to 7.
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>(3, name));
    rig.buffer->soft_undo(rig.view.get());
    EXPECT_EQ(rig.view->selection(), SelectionSet(SelectionRegion(4, 7)));
}

// The blank line at 18 ends the plain paragraph, giving 0 to 18. With the markup rules the "-
// item" line at 6 ends it sooner. Only a real boolean true turns those rules on; the string "yes"
// counts as unset.
TEST(expansion_commands, paragraphs_with_or_without_the_markup_rules) {
    struct row {
        char const* args;
        SelectionRegion expected;
    };
    // "intro\n- item\nmore\n\nnext": a list item starts a paragraph only
    // for the markup-aware expansion.
    row const rows[] = {
        {"null", {0, 18}},
        {R"({"markup_aware":false})", {0, 18}},
        {R"({"markup_aware":"yes"})", {0, 18}},
        {R"({"markup_aware":true})", {0, 6}},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"intro\n- item\nmore\n\nnext");
        rig.view->edit_selection() = SelectionSet(SelectionRegion(2, 2));
        rig.run("expand_selection_to_paragraph", r.args);
        EXPECT_EQ(rig.view->selection(), SelectionSet(r.expected)) << r.args;
        EXPECT_EQ(rig.undo_groups().size(), 1u) << r.args;
    }
}
