// "close_tag" and "fold_tag_attributes" through the control's table over
// the team-written markup syntax: what "insert_slash" chooses, one undo
// group for a closing tag, and folds that change no text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/view/view_folds.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/view/tag_fixture.h"

using tag_testing::tag_view;

namespace {

std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// Runs the command through a text control made for the one run.
bool run(SP<TextBufferView> const& view, char const* name, char const* args = "null") {
    // The control lasts for this call, but the text, the undo history and the settings belong to
    // the view and its buffer, so their state carries over to the caller's checks.
    SP<tandril_text_control> control(new tandril_text_control(view, TextServicesContext{}));
    return control->run_command(name, test_support::json(args), nullptr);
}

// Asks the history for entries 0, -1, -2 and so on until one has an empty command; the number of
// entries passed is the number of undo groups.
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
    // "close_tag" completes a "</" that is already typed and skips elements that are closed, so
    // "<div><p>x</p>" gets "</div>". With nothing left to close, a slash is typed only for a
    // boolean true; the string "true" does not count.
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
        // Forgets whatever filling the buffer recorded, so the count below covers this run alone.
        v.buffer->clear_undo_stack();
        v.view->edit_selection() = SelectionSet(SelectionRegion(v.buffer->size(), v.buffer->size()));
        ASSERT_TRUE(run(v.view, "close_tag", r.args));
        EXPECT_EQ(utf8(v.text()), r.text_after) << r.args;
        bool const changed = utf8(v.text()) != utf8(r.text);
        EXPECT_EQ(undo_groups(*v.buffer), changed ? 1u : 0u) << utf8(r.text) << " " << r.args;
    }
}

TEST(tag_commands, fold_tag_attributes_folds_and_keeps_the_text) {
    std::u32string const text = U"<a href=\"x\">t</a><br class=\"z\" />";
    tag_view v(text);
    ASSERT_TRUE(run(v.view, "fold_tag_attributes"));
    std::vector<std::string> folded;
    // Turns the folded regions into the text they hide, so the expectation shows their exact
    // bounds: from the space before the attribute up to the closing bracket or slash.
    for (SelectionRegion const& region : folded_regions(*v.view)) folded.push_back(utf8(v.buffer->substr(region)));
    EXPECT_EQ(folded, (std::vector<std::string>{" href=\"x\"", " class=\"z\" "}));
    EXPECT_EQ(v.text(), text);

    tag_view field(text);
    // Marks the view as an input field, where the command has to be refused and leave nothing
    // folded.
    field.view->get_settings()->set("is_widget", value::make_bool(true));
    field.view->get_settings()->notify_changed();
    EXPECT_FALSE(run(field.view, "fold_tag_attributes"));
    EXPECT_TRUE(folded_regions(*field.view).empty());
}
