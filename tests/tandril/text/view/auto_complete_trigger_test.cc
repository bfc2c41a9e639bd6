// When typing asks for the auto-complete list, over the team-written demo
// syntax (comments after '#', words as variables) and its meta information
// (whose "cancelCompletion" matches a line ending in return or yield).

#include <gtest/gtest.h>

#include <string>

#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/view/auto_complete/auto_complete_trigger.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/view/demo_syntax_view.h"

namespace {

// The text before and after the caret; the typed character is the last one
// before it.
struct typed_text {
    demo_syntax_view demo;

    typed_text(std::string const& before, std::string const& after, char const* settings_json) {
        // The two halves are converted apart because the caret goes between them, and the length
        // of the left one is its position.
        std::u32string const left = convert_utf8_to_utf32(substring(before));
        demo.buffer->insert(0, left + convert_utf8_to_utf32(substring(after)), true, true);
        // Set before the row's own settings, so that a row could replace it. With this selector a
        // letter after "#" gets no offer, unless an entry in auto_complete_triggers asks for it.
        demo.set("auto_complete_selector", value("source - comment"));
        value const settings = test_support::json(settings_json);
        for (auto const& [key, v] : settings.as_object()) demo.set(std::string(key).c_str(), v);
        // The caret counts code points, as the converted text does, and not UTF-8 bytes; "pr" puts
        // it at 2.
        int64_t const caret = static_cast<int64_t>(left.size());
        demo.view->edit_selection() = SelectionSet(SelectionRegion(caret, caret));
    }

    // list_exists says that there is a list at all, list_active that it is open; a query still
    // running has the first without the second.
    typing_trigger trigger(bool list_exists = false, bool list_active = false) {
        // The typed character is read back from the buffer as the last one before the caret, so
        // the text before it must not be empty: back() on an empty string is undefined.
        std::u32string const text = demo.buffer->substr({0, demo.view->selection()[0].b});
        return typing_trigger_for(*demo.view, text.back(), list_exists, list_active);
    }
};

}  // namespace

TEST(auto_complete_trigger, typing_offers_the_list_by_the_rules) {
    struct row {
        char const* name;
        char const* before;
        char const* after;
        char const* settings;
        // When this is false the columns after it are not compared; such rows fill them with false
        // and zeros.
        bool offer;
        bool likely;
        // A plain offer waits 50 unless a setting says otherwise, and a likely opening 200 more,
        // which gives 250. The sum is then held between 10 and 1000: a setting of 900 on "foo."
        // makes 1100 and is cut to 1000, and a setting of 0 is raised to 10.
        int delay_ms;
        // An offer made by the ordinary rules carries 0x08; a likely opening adds 0x20, giving
        // 0x28, and the snippets setting adds 0x40, giving 0x48. An offer that comes from
        // auto_complete_triggers expects 0.
        uint32_t flags;
    };
    // "pr" is two characters, so a size limit of 2 refuses and 3 allows: the size has to be below
    // the limit. A matching trigger entry overrides the refusals for a space, a comment, the
    // inside of a word and a cancelling line; an entry that does not match leaves the ordinary
    // rules in force.
    row const rows[] = {
        {"a letter", "pr", "", "{}", true, false, 50, 0x08},
        {"a letter before a closing bracket", "pr", "]", "{}", true, false, 50, 0x08},
        {"a word separator is a likely opening", "foo.", "", "{}", true, true, 250, 0x28},
        {"not when likely openings are off", "foo.", "", R"({"auto_complete_when_likely":false})", false, false, 0, 0},
        {"a space never opens", "foo ", "", "{}", false, false, 0, 0},
        {"nor does a tab", "foo\t", "", "{}", false, false, 0, 0},
        {"nor a digit", "foo1", "", "{}", false, false, 0, 0},
        {"the selector must match before the caret", "# pr", "", "{}", false, false, 0, 0},
        {"inside a word", "pr", "x", "{}", false, false, 0, 0},
        {"a line the scope cancels completion on", "return", "", "{}", false, false, 0, 0},
        {"the cancelling line must end at the caret", "return", " x", "{}", true, false, 50, 0x08},
        {"auto_complete off", "pr", "", R"({"auto_complete":false})", false, false, 0, 0},
        {"a buffer at the size limit", "pr", "", R"({"auto_complete_size_limit":2})", false, false, 0, 0},
        {"under the size limit", "pr", "", R"({"auto_complete_size_limit":3})", true, false, 50, 0x08},
        {"command mode", "pr", "", R"({"command_mode":true})", false, false, 0, 0},
        {"the delay is a setting", "pr", "", R"({"auto_complete_delay":120})", true, false, 120, 0x08},
        {"a short delay is raised", "pr", "", R"({"auto_complete_delay":0})", true, false, 10, 0x08},
        {"a long delay is cut", "pr", "", R"({"auto_complete_delay":5000})", true, false, 1000, 0x08},
        {"the likely extra counts before the cut", "foo.", "", R"({"auto_complete_delay":900})", true, true, 1000,
         0x28},
        {"a delay that is not a number", "pr", "", R"({"auto_complete_delay":"soon"})", true, false, 50, 0x08},
        {"snippets when typing", "pr", "", R"({"auto_complete_include_snippets_when_typing":true})", true, false, 50,
         0x48},
        {"a trigger opens inside a word, without the mini flag", "pr", "x",
         R"({"auto_complete_triggers":[{"characters":"r"}]})", true, false, 50, 0},
        {"a trigger on a space", "foo ", "", R"({"auto_complete_triggers":[{"characters":" "}]})", true, false, 50, 0},
        {"a trigger makes a likely opening a plain one", "foo.", "",
         R"({"auto_complete_triggers":[{"characters":"."}]})", true, false, 50, 0},
        {"a trigger for other characters", "pr", "x", R"({"auto_complete_triggers":[{"characters":".:"}]})", false,
         false, 0, 0},
        {"a trigger asking for an empty right side", "pr", "x",
         R"({"auto_complete_triggers":[{"characters":"r","rhs_empty":true}]})", false, false, 0, 0},
        {"a trigger with an empty right side", "pr", " x",
         R"({"auto_complete_triggers":[{"characters":"r","rhs_empty":true}]})", true, false, 50, 0},
        {"a trigger whose selector does not match", "pr", "x",
         R"({"auto_complete_triggers":[{"selector":"comment"}]})", false, false, 0, 0},
        {"a trigger whose selector matches, in a comment", "# pr", "",
         R"({"auto_complete_triggers":[{"selector":"comment"}]})", true, false, 50, 0},
        {"a trigger overrides the cancelling line", "return", "",
         R"({"auto_complete_triggers":[{"characters":"n"}]})", true, false, 50, 0},
        {"entries that are not objects are passed over", "pr", "x",
         R"({"auto_complete_triggers":["r",{"characters":"r"}]})", true, false, 50, 0},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        typed_text typed(r.before, r.after, r.settings);
        typing_trigger const t = typed.trigger();
        EXPECT_EQ(t.offer, r.offer);
        if (!t.offer) continue;
        EXPECT_EQ(t.likely, r.likely);
        EXPECT_EQ(t.delay_ms, r.delay_ms);
        EXPECT_EQ(typing_request_flags(*typed.demo.view, t), r.flags);
    }
}

TEST(auto_complete_trigger, white_space_closes_a_list_and_an_open_list_takes_no_new_request) {
    typed_text space("foo ", "", "{}");
    // White space hides the list while its query is still running as well as once it is open; with
    // no list there is nothing to hide.
    EXPECT_TRUE(space.trigger(true, false).hide_list);
    EXPECT_TRUE(space.trigger(true, true).hide_list);
    EXPECT_FALSE(space.trigger(false, false).hide_list);

    typed_text letter("pr", "", "{}");
    EXPECT_FALSE(letter.trigger(true, true).hide_list);
    EXPECT_FALSE(letter.trigger(true, true).offer);
    // A query still running does not stop a newer request.
    EXPECT_TRUE(letter.trigger(true, false).offer);

    // A space closes the list even where a trigger opens a new one.
    typed_text triggered("foo ", "", R"({"auto_complete_triggers":[{"characters":" "}]})");
    // Both fields are set by one key: the old list goes and the space asks for a new one, although
    // a list was open when it was typed.
    typing_trigger const t = triggered.trigger(true, true);
    EXPECT_TRUE(t.hide_list);
    EXPECT_TRUE(t.offer);
}

TEST(auto_complete_trigger, nothing_is_asked_of_a_read_only_buffer_or_a_selection) {
    typed_text read_only("pr", "", "{}");
    read_only.demo.buffer->read_only = true;
    EXPECT_FALSE(read_only.trigger().offer);

    typed_text selected("pr", "", "{}");
    // The region ends at 2, just where the caret stood, so the difference from an accepted row is
    // that it starts at 0 and is not empty.
    selected.demo.view->edit_selection() = SelectionSet(SelectionRegion(0, 2));
    EXPECT_FALSE(typing_trigger_for(*selected.demo.view, U'r', false, false).offer);
}
