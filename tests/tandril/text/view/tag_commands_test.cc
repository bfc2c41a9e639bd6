// "close_tag" and "fold_tag_attributes" through the control's table over
// the team-written markup syntax: what "insert_slash" chooses, one undo
// group for a closing tag, and folds that change no text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/view/view_folds.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/view/headless_text_control.h"
#include "tests/tandril/text/view/tag_fixture.h"

using tag_testing::tag_view;

namespace {

std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// Steps back through the history with indexes 0, -1, -2 and so on until an entry has an empty
// command name. The number of steps taken is the number of groups, 0 for an empty history.
size_t undo_groups(TextBuffer& buffer) {
    size_t count = 0;
    while (!buffer.command_history(-static_cast<int32_t>(count), false).command.empty()) ++count;
    return count;
}

}  // namespace

TEST(tag_commands, close_tag_closes_the_open_tag_or_types_a_slash_when_asked) {
    struct row {
        std::u32string text;  // the caret at its end
        char const* args;
        char const* text_after;
    };
    // The fourth and fifth rows have nothing left to close: without the option the text stays as
    // it is, with it a slash is typed. In the last row the option is the string "true", which must
    // not count as the boolean.
    row const rows[] = {
        {U"<div><p>", "null", "<div><p></p>"},
        {U"<div><p></", "{}", "<div><p></p>"},
        {U"<div><p>x</p>", R"({"insert_slash":true})", "<div><p>x</p></div>"},
        {U"<p></p>", "null", "<p></p>"},
        {U"<p></p><", R"({"insert_slash":true})", "<p></p></"},
        {U"<p></p><", R"({"insert_slash":"true"})", "<p></p><"},
    };
    for (row const& r : rows) {
        tag_view v(r.text);
        // The fixture fills the buffer by an insert of its own. Clearing the stack leaves only
        // what the command adds to be counted below.
        v.buffer->clear_undo_stack();
        v.view->edit_selection() = SelectionSet(SelectionRegion(v.buffer->size(), v.buffer->size()));
        headless_text_control control(v.view, {});
        ASSERT_TRUE(control.run_command("close_tag", test_support::json(r.args)));
        EXPECT_EQ(utf8(v.text()), r.text_after) << r.args;
        bool const changed = utf8(v.text()) != utf8(r.text);
        // A closing tag must undo in one step, and a run that changes nothing must leave no empty
        // step behind. The command still reports success in both cases.
        EXPECT_EQ(undo_groups(*v.buffer), changed ? 1u : 0u) << utf8(r.text) << " " << r.args;
    }
}

TEST(tag_commands, fold_tag_attributes_folds_and_keeps_the_text) {
    std::u32string const text = U"<a href=\"x\">t</a><br class=\"z\" />";
    tag_view v(text);
    headless_text_control control(v.view, {});
    ASSERT_TRUE(control.run_command("fold_tag_attributes"));
    std::vector<std::string> folded;
    for (SelectionRegion const& region : folded_regions(*v.view)) folded.push_back(utf8(v.buffer->substr(region)));
    // Each fold runs from the end of the tag name to just before ">" or "/>", so the second keeps
    // the space ahead of the slash. The closing tag has no attributes and gives no fold.
    EXPECT_EQ(folded, (std::vector<std::string>{" href=\"x\"", " class=\"z\" "}));
    EXPECT_EQ(v.text(), text);

    // The same text in a single-line widget: the command has to refuse and leave no fold.
    tag_view field(text);
    headless_text_control field_control(field.view, {.multi_line = false, .widget = true});
    EXPECT_FALSE(field_control.run_command("fold_tag_attributes"));
    EXPECT_TRUE(folded_regions(*field.view).empty());
}
