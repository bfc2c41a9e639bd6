// The modification commands through the control's table, on a text whose
// third and eighth lines were changed after it became the reference: they
// are enabled only while there are changes, and the hunk commands act on
// the line under a pointer event (scaled, past the control's place in the
// window, the gutter and the scroll offset) or else on the selection, with
// the captions and visibility a context menu shows.

#include "tandril/text/view/commands/modification_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render/ui_scale.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

using regions = std::vector<SelectionRegion>;

// Lines "l00" to "l11", four characters each with the newline.
std::u32string twelve_lines() {
    std::u32string text;
    for (int n = 0; n < 12; ++n) {
        char32_t const row[] = {U'l', static_cast<char32_t>(U'0' + n / 10), static_cast<char32_t>(U'0' + n % 10),
                                   U'\n'};
        text.append(row, 4);
    }
    return text;
}

// The reference is twelve_lines(); then "X" goes in front of lines 3 and 8
// (counting from 0), which start at 12 and 33 afterwards.
struct changed_rig : control_command_rig {
    changed_rig() : control_command_rig(twelve_lines()) {
        buffer->reset_reference_document();
        buffer->insert(32, U"X", true, false);
        buffer->insert(12, U"X", true, false);
        scale_before = set_ui_scale(2);
        // Placed two lines down in its window and scrolled down by one line.
        line = view->text_to_layout(buffer->text_point(1, 0, true)).y - view->text_to_layout(0).y;
        text_control->set_frame({30, 2 * line, 430, 2 * line + 200});
        view->set_viewport_state({0, line}, {0, line});
    }
    ~changed_rig() { set_ui_scale(scale_before); }

    // An event over the middle of a line, in window units before scaling.
    std::string event_on_line(int row) const {
        int64_t const start = buffer->text_point(row, 0, true);
        vec2 const at = view->text_to_layout(start);
        double const x = 30 + view->gutter_width() + at.x + 3;
        double const y = 2 * line + at.y + line / 2 - line;
        char text[128];
        std::snprintf(text, sizeof text, R"({"event": {"x": %.17g, "y": %.17g}})", x / 2, y / 2);
        return text;
    }
    bool changed(int row) const { return text().substr(buffer->text_point(row, 0, true), 1) == "X"; }
    command* find(char const* name) { return find_command(name); }

    // The height of a row.
    double line = 0;
    double scale_before = 1;
};

char const* const modification_commands[] = {"next_modification", "prev_modification", "revert_modification",
                                             "revert_hunk", "toggle_inline_diff"};

TEST(modification_commands, enabled_only_while_the_text_differs_from_the_reference) {
    control_command_rig unchanged(twelve_lines());
    unchanged.buffer->reset_reference_document();
    changed_rig changed;
    for (char const* name : modification_commands) {
        EXPECT_FALSE(unchanged.find_command(name)->is_enabled(value())) << name;
        EXPECT_TRUE(changed.find(name)->is_enabled(value())) << name;
    }
    // An event over a changed line does not show them either without changes.
    EXPECT_FALSE(unchanged.find_command("revert_hunk")->is_visible(json(R"({"event": {"x": 5, "y": 5}})")));
}

TEST(modification_commands, moving_between_and_reverting_modifications) {
    changed_rig rig;
    rig.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    ASSERT_TRUE(rig.run("next_modification"));
    EXPECT_EQ(rig.view->selection().regions(), (regions{{12, 13}}));
    ASSERT_TRUE(rig.run("next_modification"));
    EXPECT_EQ(rig.view->selection().regions(), (regions{{33, 34}}));
    ASSERT_TRUE(rig.run("prev_modification"));
    EXPECT_EQ(rig.view->selection().regions(), (regions{{12, 13}}));
    ASSERT_TRUE(rig.run("revert_modification"));
    EXPECT_FALSE(rig.changed(3));
    EXPECT_TRUE(rig.changed(8));
}

TEST(modification_commands, the_hunk_commands_show_for_the_line_under_the_event) {
    changed_rig rig;
    struct shown_case {
        std::string args;
        bool visible;
        std::string inline_diff_caption;
    };
    shown_case const cases[] = {
        {"null", true, "Toggle Diff Hunk"},
        {R"({"prefer_hide": true})", true, "Toggle Diff Hunk"},
        {rig.event_on_line(8), true, "Show Diff Hunk"},
        {rig.event_on_line(3), true, "Show Diff Hunk"},
        // Unchanged lines, next to changed ones or not.
        {rig.event_on_line(2), false, "Show Diff Hunk"},
        {rig.event_on_line(5), false, "Show Diff Hunk"},
        {rig.event_on_line(7), false, "Show Diff Hunk"},
        {rig.event_on_line(9), false, "Show Diff Hunk"},
    };
    for (shown_case const& c : cases) {
        value const args = json(c.args.c_str());
        EXPECT_EQ(rig.find("revert_hunk")->is_visible(args), c.visible) << c.args;
        EXPECT_EQ(rig.find("toggle_inline_diff")->is_visible(args), c.visible) << c.args;
        EXPECT_EQ(rig.find("toggle_inline_diff")->caption(args), c.inline_diff_caption) << c.args;
    }
}

TEST(modification_commands, revert_hunk_reverts_the_line_under_the_event_or_the_selection) {
    struct revert_case {
        std::string args;
        int64_t caret;
        bool line_3_changed;
        bool line_8_changed;
    };
    changed_rig events;
    revert_case const cases[] = {
        {events.event_on_line(8), 0, true, false},
        {events.event_on_line(3), 40, false, true},
        // Over an unchanged line nothing is reverted, whatever the caret.
        {events.event_on_line(6), 40, true, true},
        {events.event_on_line(7), 40, true, true},
        {events.event_on_line(2), 40, true, true},
        {"null", 40, true, false},
        {"{}", 14, false, true},
    };
    for (revert_case const& c : cases) {
        changed_rig rig;
        rig.view->edit_selection() = SelectionSet(SelectionRegion(c.caret, c.caret));
        ASSERT_TRUE(rig.run("revert_hunk", c.args.c_str()));
        EXPECT_EQ(rig.changed(3), c.line_3_changed) << c.args;
        EXPECT_EQ(rig.changed(8), c.line_8_changed) << c.args;
    }
}

TEST(modification_commands, toggle_inline_diff_flips_the_hunk_under_the_event) {
    changed_rig rig;
    rig.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    std::string const on_8 = rig.event_on_line(8);
    ASSERT_TRUE(rig.run("toggle_inline_diff", on_8.c_str()));
    SelectionSet const shown = rig.buffer->inline_diff_regions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(rig.buffer->row_col(shown[0].begin()).row, 8);
    EXPECT_EQ(rig.find("toggle_inline_diff")->caption(json(on_8.c_str())), "Hide Diff Hunk");
    EXPECT_EQ(rig.find("toggle_inline_diff")->caption(json(rig.event_on_line(3).c_str())), "Show Diff Hunk");

    // Without an event the selection's lines count: the caret on line 3 adds
    // its hunk; with "prefer_hide" only that hunk stays shown.
    rig.view->edit_selection() = SelectionSet(SelectionRegion(14, 14));
    ASSERT_TRUE(rig.run("toggle_inline_diff"));
    EXPECT_EQ(rig.buffer->inline_diff_regions().size(), 2u);
    ASSERT_TRUE(rig.run("toggle_inline_diff", R"({"prefer_hide": true})"));
    ASSERT_EQ(rig.buffer->inline_diff_regions().size(), 1u);
    EXPECT_EQ(rig.buffer->row_col(rig.buffer->inline_diff_regions()[0].begin()).row, 3);

    ASSERT_TRUE(rig.run("toggle_inline_diff", rig.event_on_line(3).c_str()));
    EXPECT_TRUE(rig.buffer->inline_diff_regions().empty());
    // Showing and hiding leaves the text alone.
    EXPECT_TRUE(rig.changed(3) && rig.changed(8));
}

}  // namespace
