// The context keys of the text control over a view in the team-written
// "Para" syntax: each key of the table with its operators, match_all,
// operand types, "setting." keys, bad patterns and keys left to the handler.

#include "tandril/text/control/commands/text_context_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/plugin_handler.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tandril/text/view/insert_text.h"
#include "tests/tandril/text/view/command_rig.h"
#include "tests/tandril/text/view/paragraph_view.h"

namespace {

using paragraph_testing::paragraph_view;
using test_support::json;

// The enum is unscoped so that its values convert to the plain int that make_query and the tables
// hold. The numbers come in pairs, an even operator and its negation one above it: equal is 0 and
// not_equal 1, regex_match 2 and not_regex_match 3. They have to agree with what
// query_text_context reads from the query, and nothing in the type system checks that, so a
// changed number shows only as failing rows.
enum { equal = 0, not_equal = 1, regex_match = 2, not_regex_match = 3, regex_contains = 4, not_regex_contains = 5 };

// The operand is JSON text, so its kind is chosen by how it is spelled: "true" gives a bool, "2"
// an integer, "2.0" a double, and a string needs its own quotes inside the literal, as in
// "\"ab\"". The callers pass string literals or pointers to them as the key, so its characters
// outlive the query.
context_query make_query(char const* key, int op, char const* operand, bool match_all) {
    return context_query{substring(key), op, json(operand), match_all};
}

// "|" marks a caret, "«" and "»" a selection.
struct view_key_case {
    // The marks are not part of the text the keys see: "a|bc\nd" is the text "abc\nd" with one
    // caret after the "a", so following_text there is "bc" and stops at the line's end.
    char const* text;
    char const* key;
    int op;
    char const* operand;  // JSON
    // With true the test must hold for every region, with false for at least one. In "  |x\nab|c"
    // the first caret has two spaces before it and the second has "ab", so the white space pattern
    // is true with false here and false with true.
    bool match_all;
    bool expected;
};

// Rows do not depend on one another, so a new one can go next to the others of its key. The
// regex_match rows need the pattern to cover the whole string, the regex_contains rows only a part
// of it: against "bc", the pattern "b" fails the first and passes the second. An operator that a
// key does not support expects false, not an error, as regex_match on num_selections does. The
// negated operators still go region by region: not_regex_match "ab" with match_all is false
// because one caret has exactly "ab" before it.
view_key_case const view_key_cases[] = {
    // Integers never equal doubles.
    {"a|b|c", "num_selections", equal, "2", false, true},
    {"a|b|c", "num_selections", equal, "2.0", false, false},
    {"a|b|c", "num_selections", not_equal, "3", false, true},
    {"a|b|c", "num_selections", regex_match, "2", false, false},
    // Only white space before some caret on its line.
    {"  |x\nab|c", "preceding_text", regex_contains, "\"^\\\\s*$\"", false, true},
    {"  |x\nab|c", "preceding_text", regex_contains, "\"^\\\\s*$\"", true, false},
    {"  |x\nab|c", "preceding_text", regex_match, "\"ab\"", false, true},
    {"  |x\nab|c", "preceding_text", not_regex_match, "\"ab\"", true, false},
    {"  |x\nab|c", "preceding_text", not_regex_contains, "\"y\"", true, true},
    {"  |x\nab|c", "preceding_text", equal, "\"ab\"", false, false},
    {"a|bc\nd", "following_text", regex_match, "\"bc\"", true, true},
    {"a|bc\nd", "following_text", regex_match, "\"b\"", true, false},
    {"a|bc\nd", "following_text", regex_contains, "\"b\"", true, true},
    {"«abc» «x»", "text", regex_match, "\"abc\"", false, true},
    {"«abc» «x»", "text", regex_match, "\"abc\"", true, false},
    {"«abc» «x»", "text", regex_contains, "\"[a-z]\"", true, true},
    {"«abc» «x»", "text", regex_contains, "1", false, false},
    {"a|b", "selection_empty", equal, "true", false, true},
    {"a|b", "selection_empty", equal, "false", false, false},
    // A missing or non-bool operand expects empty regions.
    {"a|b", "selection_empty", equal, "null", false, true},
    {"«a»b", "selection_empty", equal, "\"x\"", false, false},
    {"«a»b", "selection_empty", not_equal, "true", true, true},
    {"a|b", "selection_empty", regex_contains, "true", false, false},
    {"|a «b»", "selection_empty", equal, "true", false, true},
    {"|a «b»", "selection_empty", equal, "true", true, false},
    {"/* c|omment */", "selector", equal, "\"comment.block\"", false, true},
    {"/* c|omment */", "selector", not_equal, "\"comment.block\"", false, false},
    {"/* c|omment */", "selector", equal, "\"string\"", false, false},
    {"/* c|omment */", "selector", regex_contains, "\"comment\"", false, false},
    // The caret is in code, its line ends inside an open block comment.
    {"|a /* b\nc */", "selector", equal, "\"comment\"", false, false},
    {"|a /* b\nc */", "eol_selector", equal, "\"comment.block\"", false, true},
    {"|a /* b\nc */", "eol_selector", not_equal, "\"comment.block\"", false, false},
    // Only the last region counts.
    {"/** d|oc */ |x", "is_javadoc", equal, "true", false, false},
    {"|x /** d|oc */", "is_javadoc", equal, "true", false, true},
    {"|x /** d|oc */", "is_javadoc", not_equal, "true", false, false},
    {"|x /** d|oc */", "is_javadoc", equal, "1", false, false},
    // Without a snippet manager or fields.
    {"a|", "has_snippet", equal, "false", false, true},
    {"a|", "has_next_field", equal, "false", false, true},
    {"a|", "has_prev_field", equal, "true", false, false},
    {"a|", "is_recording_macro", equal, "false", false, true},
    {"a|", "read_only", equal, "null", false, false},
    {"a|", "read_only", not_equal, "null", false, true},
    {"a|", "read_only", equal, "false", false, true},
};

TEST(TextContextKeysTest, ViewKeys) {
    for (view_key_case const& c : view_key_cases) {
        // A new view is built for each row, so no selection or setting carries over to the next.
        // The subject holds only a raw pointer to it, which is why both live in the loop body and
        // end together.
        paragraph_view v(c.text);
        text_context_subject subject;
        subject.view = v.view.get();
        // EXPECT lets the loop go on after a failure, so the message has to spell out the whole
        // row to tell which one failed.
        EXPECT_EQ(query_text_context(make_query(c.key, c.op, c.operand, c.match_all), subject), c.expected)
            << c.text << " " << c.key << " op " << c.op << " " << c.operand << " all " << c.match_all;
    }
}

// Without regions, match_all decides the answer alone: "every region matches" holds when there is
// none, and "some region matches" cannot.
TEST(TextContextKeysTest, NoRegionsAnswerMatchAll) {
    paragraph_view v("ab");
    // The text has no marks, but the selection is still replaced by an empty set, so the test does
    // not depend on what paragraph_view selects by default.
    v.view->edit_selection() = SelectionSet();
    text_context_subject subject;
    subject.view = v.view.get();
    struct {
        char const* key;
        int op;
        char const* operand;
    } const keys[] = {{"selection_empty", equal, "true"}, {"text", regex_contains, "\"a\""}, {"selector", equal, "\"source\""}};
    for (auto const& k : keys) {
        EXPECT_TRUE(query_text_context(make_query(k.key, k.op, k.operand, true), subject)) << k.key;
        EXPECT_FALSE(query_text_context(make_query(k.key, k.op, k.operand, false), subject)) << k.key;
    }
    // This key looks at the last region alone, and with no region there is no such place to look
    // at, so the answer is false.
    EXPECT_FALSE(query_text_context(make_query("is_javadoc", equal, "true", false), subject));
}

// A null operand stands for true with this key: here, on a read-only buffer, equal null holds,
// while the table above expects it to fail on a writable one. Both flags sit on the buffer, though
// the subject names only the view.
TEST(TextContextKeysTest, ReadOnlyAndMacroFollowTheBuffer) {
    paragraph_view v("a");
    text_context_subject subject;
    subject.view = v.view.get();
    v.buffer->read_only = true;
    EXPECT_TRUE(query_text_context(make_query("read_only", equal, "null", false), subject));
    EXPECT_TRUE(query_text_context(make_query("read_only", equal, "true", false), subject));
    EXPECT_FALSE(query_text_context(make_query("read_only", not_equal, "true", false), subject));
    v.buffer->read_only = false;
    v.buffer->begin_macro_recording();
    EXPECT_TRUE(query_text_context(make_query("is_recording_macro", equal, "true", false), subject));
}

// The edit names carry their arguments after a space, and the keys compare only the word before
// it: "insert {...}" is equal to "insert".
TEST(TextContextKeysTest, LastCommandsAreNamesWithoutArguments) {
    command_testing::command_rig rig(U"ab");
    // The edits as the "insert" and "move" commands name them.
    rig.buffer->begin_edit("insert {\"characters\": \"x\"}");
    // The change has to fall between begin_edit and end_edit, so that it belongs to the step named
    // "insert".
    insert_text(*rig.view, U"x");
    rig.buffer->end_edit(rig.view.get(), true, false);
    rig.buffer->begin_edit("move {\"by\": \"characters\", \"forward\": false}");
    // This step moves the caret and leaves the text alone. It becomes the last command but not the
    // last modifying one, which is what makes the two keys differ below.
    rig.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    rig.buffer->end_edit(rig.view.get(), true, false);
    text_context_subject subject;
    subject.view = rig.view.get();
    EXPECT_TRUE(query_text_context(make_query("last_command", equal, "\"move\"", false), subject));
    EXPECT_TRUE(query_text_context(make_query("last_modifying_command", equal, "\"insert\"", false), subject));
    EXPECT_TRUE(query_text_context(make_query("last_modifying_command", not_equal, "\"move\"", false), subject));
    // The pattern would match the name "move", so false here comes from the operator: the key does
    // not take regular expressions.
    EXPECT_FALSE(query_text_context(make_query("last_command", regex_contains, "\"move\"", false), subject));
}

TEST(TextContextKeysTest, SettingKeysReadBoolViewSettings) {
    paragraph_view v("a");
    v.view->get_settings()->set("word_wrap", value::make_bool(true));
    v.view->get_settings()->set("tab_size", value::make_int(4));
    text_context_subject subject;
    subject.view = v.view.get();
    EXPECT_TRUE(query_text_context(make_query("setting.word_wrap", equal, "true", false), subject));
    EXPECT_FALSE(query_text_context(make_query("setting.word_wrap", not_equal, "true", false), subject));
    // The setting is true, yet 1 is not taken for true. This differs from selection_empty, where
    // an operand of another kind counts as true.
    EXPECT_FALSE(query_text_context(make_query("setting.word_wrap", equal, "1", false), subject));
    EXPECT_FALSE(query_text_context(make_query("setting.word_wrap", regex_match, "true", false), subject));
    // Absent or not a bool reads as false.
    EXPECT_TRUE(query_text_context(make_query("setting.tab_size", equal, "false", false), subject));
    EXPECT_TRUE(query_text_context(make_query("setting.nothing", equal, "false", false), subject));
}

// No view is set, as this key is answered from the classes alone. "text_control" matches whatever
// the classes are. Any other operand is read as a list that must hold both of the control's
// classes: an extra "more" does no harm, but "text_area_control" alone lacks sheet_contents and
// fails.
TEST(TextContextKeysTest, ControlKeyMatchesTextControlAndThemeClasses) {
    text_context_subject subject;
    subject.classes = theme_class_list::parse("text_area_control sheet_contents");
    struct {
        int op;
        char const* operand;
        bool expected;
    } const cases[] = {
        {equal, "\"text_control\"", true},
        {equal, "\"text_area_control sheet_contents\"", true},
        {equal, "\"text_area_control sheet_contents more\"", true},
        {equal, "\"text_area_control\"", false},
        {not_equal, "\"text_area_control\"", true},
        {not_equal, "\"text_control\"", false},
        {equal, "1", false},
        {regex_contains, "\"text_control\"", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(query_text_context(make_query("control", c.op, c.operand, false), subject), c.expected) << c.operand;
}

TEST(TextContextKeysTest, AutoCompleteAndPopupStates) {
    text_context_subject subject;
    bool const primed[] = {false, false, false, true};
    bool const visible[] = {false, false, true, true};
    // The visible key holds from state 2 on and the primed key only in state 3, so a primed list
    // is a visible one too. The two arrays are indexed by the state and need an entry for each
    // value the loop takes.
    for (int state = 0; state < 4; ++state) {
        subject.auto_complete_state = state;
        EXPECT_EQ(query_text_context(make_query("auto_complete_primed", equal, "true", false), subject), primed[state]);
        EXPECT_EQ(query_text_context(make_query("auto_complete_visible", equal, "true", false), subject),
                  visible[state]);
        EXPECT_EQ(query_text_context(make_query("auto_complete_visible", not_equal, "true", false), subject),
                  !visible[state]);
    }
    EXPECT_FALSE(query_text_context(make_query("popup_visible", equal, "true", false), subject));
    subject.popup_visible = true;
    EXPECT_TRUE(query_text_context(make_query("popup_visible", equal, "true", false), subject));
    EXPECT_FALSE(query_text_context(make_query("popup_visible", equal, "\"true\"", false), subject));
}

// The pattern "(a" opens a group that it never closes. The negated operator must answer false as
// well: a pattern that cannot be compiled is not the same as one that finds nothing, so the
// failure is not turned into true.
TEST(TextContextKeysTest, BadPatternIsLoggedAndFalse) {
    paragraph_view v("a|b");
    text_context_subject subject;
    subject.view = v.view.get();
    // The log is captured from here on, so this object has to exist before the queries that write
    // to it.
    test_support::log_lines log;
    EXPECT_FALSE(query_text_context(make_query("preceding_text", regex_contains, "\"(a\"", false), subject));
    EXPECT_FALSE(query_text_context(make_query("preceding_text", not_regex_contains, "\"(a\"", false), subject));
    std::vector<std::string> const lines = log.containing(" in regular expression (a");
    // The count is left open, since two queries use the same pattern. The assertion stops the test
    // before lines[0] is read from an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines[0].find(" in regular expression (a"), 0u);
}

// The answer depends on the operand alone, so a result shows that the handler's word was passed
// on, and the recorded keys show which queries came to it at all.
class answering_handler : public plugin_handler {
public:
    bool on_query_context(context_query const& query) override {
        asked.push_back(query.key.str());
        return query.operand == value::make_bool(true);
    }
    bool on_query_completions(substring, substring, std::vector<int64_t> const&, bool,
                              function<void(completion_data&&) &&>&&) override {
        return false;
    }
    std::vector<std::string> asked;
};

TEST(TextContextKeysTest, UnknownKeysGoToTheHandler) {
    paragraph_view v("a");
    text_context_subject subject;
    subject.view = v.view.get();
    // With no handler in the subject, a key that the table does not know is simply false.
    EXPECT_FALSE(query_text_context(make_query("plugin_key", equal, "true", false), subject));
    answering_handler handler;
    subject.handler = &handler;
    EXPECT_TRUE(query_text_context(make_query("plugin_key", equal, "true", false), subject));
    EXPECT_FALSE(query_text_context(make_query("plugin_key", equal, "false", false), subject));
    // Known keys and "setting." keys never reach it.
    query_text_context(make_query("num_selections", equal, "1", false), subject);
    query_text_context(make_query("setting.x", equal, "true", false), subject);
    // Two entries are right for five queries: the first ran before the handler was set, and the
    // last two were answered without it. A key that leaked through would add a third entry.
    EXPECT_EQ(handler.asked, (std::vector<std::string>{"plugin_key", "plugin_key"}));
}

}  // namespace
