// Snippet insertion into a view and the walk through its fields: what each
// (text, carets, body, arguments) becomes, one undo step for all carets,
// typing into the fields and their mirrors, and how the snippet ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/expand_snippet.h"
#include "tandril/text/view/insert_text.h"
#include "tandril/text/view/snippet_field_walking.h"
#include "tests/support/memory_resource_loader.h"

namespace {

std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }
std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// Prints a and b as they stand, without sorting them, so a region selected backwards would show
// its larger end first. Two carets at 1 and 3 give "(1,1)(3,3)".
std::string describe(SelectionSet const& set) {
    std::string out;
    for (SelectionRegion const& r : set) out += "(" + std::to_string(r.a) + "," + std::to_string(r.b) + ")";
    return out;
}

// A buffer with one view on it, built afresh for each test so that no fields, undo steps or
// settings carry over from one case to the next.
struct snippet_view {
    explicit snippet_view(std::string const& text, bool translate_tabs = false, int tab_size = 4) {
        init_core();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->get_settings()->set("tab_size", value::make_int(tab_size));
        buffer->get_settings()->set("translate_tabs_to_spaces", value::make_bool(translate_tabs));
        buffer->get_settings()->notify_changed();
        buffer->insert(0, u32(text), true, true);
        // The starting text was itself an edit. Without this, the check that nothing is left to
        // undo after taking back the snippet would fail.
        buffer->clear_undo_stack();
        view = buffer->create_view(nullptr, true);
    }

    void select(std::vector<SelectionRegion> const& regions) { view->edit_selection() = SelectionSet(regions); }

    void expand(std::string const& body, snippet_variables const& arguments = {}) {
        expand_snippet(*view, 0, u32(body), arguments, nullptr);
    }

    // Key presses, each its own edit as a typing command runs it.
    void type(std::string const& typed) {
        // The edit scope ends with each pass of the loop, so one key's edit is closed before the
        // next begins. Tests that type "yz" therefore see two edits, the second landing in the
        // field as the first left it.
        for (char32_t const key : u32(typed)) {
            edit_scope edit(*view, "insert");
            // Round brackets matter: this is one character, repeated once. Braces would build a
            // two-character string from the number 1 and the key.
            std::u32string const pressed(1, key);
            insert_text(*view, pressed);
        }
    }

    std::string text() const { return utf8(buffer->text()); }

    // Each field's regions as the tracked points give them now, the current
    // field marked with '*' and a mirror's target after '~'.
    std::string fields() const {
        TextBufferSelection const& state = *view->view_selection;
        auto const& list = state.snippet_fields.fields();
        std::string out;
        for (size_t k = 0; k < list.size(); ++k) {
            if (k) out += " ";
            // A lone "*" in an expected string means one field that is current and has no regions.
            // That is the state with no snippet under way; an empty field list would print nothing
            // at all.
            if (static_cast<int32_t>(k) == state.snippet_fields.current()) out += "*";
            auto region = [&state](point_id_pair pair) {
                return "{" + std::to_string(state.tracked_points.find(pair.first).position) + "," +
                       std::to_string(state.tracked_points.find(pair.second).position) + "}";
            };
            for (point_id_pair pair : list[k].regions) out += region(pair);
            for (snippet_transform const& t : list[k].transforms) out += "~" + region(t.second);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the view goes first, then the buffer, then the
    // loader whose address the buffer was given. Keep this order.
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

SelectionRegion caret(int64_t p) { return SelectionRegion(p, p); }

// The expected fields are written in the notation of fields(), with the regions of one field side
// by side, one per caret, and a space between fields.
struct insertion_case {
    char const* name;
    char const* text;
    std::vector<SelectionRegion> selection;
    char const* body;
    snippet_variables arguments;
    bool translate_tabs;
    char const* expected_text;
    char const* expected_selection;
    char const* expected_fields;
};

// In the first row each "(x)" adds three characters, so the caret at 3 has moved to 6 when its
// turn comes and its field covers 7 to 8; the caret at 5 has moved to 11 and its field covers 12
// to 13. A body without $0 gets a last field at its end, here 4, 9 and 14. With an explicit $0
// that field sits where $0 stands but still comes last in the list.
insertion_case const insertion_cases[] = {
    {"three_carets_one_field", "a\nb\nc", {caret(1), caret(3), caret(5)}, "(${1:x})", {}, false,
     "a(x)\nb(x)\nc(x)", "(2,3)(7,8)(12,13)", "*{2,3}{7,8}{12,13} {4,4}{9,9}{14,14}"},
    {"tab_becomes_four_spaces", "", {caret(0)}, "\t${1:a}\t$0", {}, true, "    a    ", "(4,5)", "*{4,5} {9,9}"},
    {"tab_kept_without_translation", "", {caret(0)}, "\t${1:a}\t$0", {}, false, "\ta\t", "(1,2)", "*{1,2} {3,3}"},
    {"indentation_after_every_line_feed", "  x", {caret(3)}, "{\n\t${1:in}\n}", {}, false,
     "  x{\n  \tin\n  }", "(8,10)", "*{8,10} {14,14}"},
    // A tab-indented line with tabs translated: the copied indentation is
    // not translated a second time, so the field still covers its text.
    {"tab_indentation_copied_as_it_stands", "\tx", {caret(2)}, "a\n${1:b}", {}, true, "\txa\n\tb", "(5,6)",
     "*{5,6} {6,6}"},
    {"field_at_line_start_moves_behind_the_indentation", " ", {caret(1)}, "a\n$1b", {}, false, " a\n b", "(4,4)",
     "*{4,4} {5,5}"},
    {"selection_wrapped", "abc", {SelectionRegion(0, 3)}, "($SELECTION)", {}, false, "(abc)", "(5,5)", "*{5,5}"},
    {"selected_text_at_two_regions", "ab cd", {SelectionRegion(0, 2), SelectionRegion(3, 5)}, "<$TM_SELECTED_TEXT>",
     {}, false, "<ab> <cd>", "(4,4)(9,9)", "*{4,4}{9,9}"},
    {"line_number_argument_overridden", "a\nb", {caret(3)}, "$TM_LINE_NUMBER:$TM_LINE_INDEX $CUSTOM",
     {{U"TM_LINE_NUMBER", U"99"}, {U"CUSTOM", U"given"}}, false, "a\nb2:1 given", "(12,12)", "*{12,12}"},
    {"editor_variables", "  foo bar", {caret(7)}, "[$TM_CURRENT_WORD|$TM_CURRENT_LINE|$TM_TAB_SIZE|$TM_SOFT_TABS]", {},
     true, "  foo b[bar|  foo bar|4|YES]ar", "(28,28)", "*{28,28}"},
    {"no_file_no_file_name", "", {caret(0)}, "[$TM_FILENAME${TM_FILEPATH:none}]", {}, false, "[none]", "(6,6)",
     "*{6,6}"},
    {"file_name_from_the_caller", "", {caret(0)}, "$TM_FILENAME", {{U"TM_FILENAME", U"given.txt"}}, false,
     "given.txt", "(9,9)", "*{9,9}"},
    {"no_field_caret_at_the_end", "xy", {caret(1)}, "abc", {}, false, "xabcy", "(4,4)", "*{4,4}"},
    {"final_caret_in_the_middle_comes_last", "", {caret(0)}, "a$0b${1:c}", {}, false, "abc", "(2,3)",
     "*{2,3} {1,1}"},
    {"two_fields_and_a_mirror", "", {caret(0)}, "${1:a}-${2:b}=${1/a/A/}", {}, false, "a-b=A", "(0,1)",
     "*{0,1}~{4,5} {2,3} {5,5}"},
    {"two_carets_two_fields", "\n", {caret(0), caret(1)}, "${1:a}${2:b}", {}, false, "ab\nab", "(0,1)(3,4)",
     "*{0,1}{3,4} {1,2}{4,5} {2,2}{5,5}"},
    {"body_that_does_not_parse", "xy", {caret(1)}, "a$", {}, false, "xy", "(1,1)", "*"},
};

class insertion : public testing::TestWithParam<insertion_case> {};

TEST_P(insertion, gives_text_selection_and_fields_in_one_undo_step) {
    insertion_case const& c = GetParam();
    snippet_view v(c.text, c.translate_tabs);
    v.select(c.selection);
    // Copied before the expansion, since the undo below has to bring back this selection and not
    // merely the text.
    SelectionSet const before = v.view->selection();
    v.expand(c.body, c.arguments);
    EXPECT_EQ(v.text(), c.expected_text);
    EXPECT_EQ(describe(v.view->selection()), c.expected_selection);
    EXPECT_EQ(v.fields(), c.expected_fields);
    // A body that does not parse changes nothing, so there is no command to look for and no step
    // to undo; such a row ends here.
    if (v.text() == c.text) return;
    EXPECT_EQ(v.buffer->last_command().command, "Insert Snippet");
    v.buffer->undo(v.view.get());
    EXPECT_EQ(v.text(), c.text) << "one undo takes the whole insertion back";
    EXPECT_EQ(v.view->selection(), before);
    // With several carets, one undo step per caret would leave steps behind after the single undo.
    // An empty stack proves that they were joined.
    EXPECT_FALSE(v.buffer->can_undo());
}

// The row names become parts of the test names, so they must be unique and use just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, insertion, testing::ValuesIn(insertion_cases),
                         [](testing::TestParamInfo<insertion_case> const& info) { return info.param.name; });

// A trigger that is not null selects the trigger call, and the count is then not used at all.
struct erase_case {
    char const* name;
    char const* text;
    std::vector<int64_t> carets;
    int64_t erase_count;
    char const* trigger;  // erase it where typed, instead of the count
    char const* expected_text;
};

// In the first row the carets at 4 and 9 each lose three characters, "for" and "bcd", which leaves
// "x" and "a" in front of the snippets. With the trigger instead, the second caret has "bcd"
// before it, so nothing is erased there, yet the snippet still goes in. In the last row the first
// caret takes "ab" and the second finds just "c" before it.
erase_case const erase_cases[] = {
    {"count_before_every_caret", "xfor\nabcd", {4, 9}, 3, nullptr, "xS\naS"},
    {"trigger_only_where_typed", "xfor\nabcd", {4, 9}, 0, "for", "xS\nabcdS"},
    {"trigger_at_the_text_start", "for", {3}, 0, "for", "S"},
    {"trigger_longer_than_the_text_before", "or", {2}, 0, "for", "orS"},
    {"count_stops_at_the_text_start", "ab", {1}, 3, nullptr, "Sb"},
    // The second caret's count would reach into the first one's snippet.
    {"count_stops_at_the_snippet_before", "abc", {2, 3}, 2, nullptr, "SS"},
};

class erasing : public testing::TestWithParam<erase_case> {};

TEST_P(erasing, removes_only_what_it_may) {
    erase_case const& c = GetParam();
    snippet_view v(c.text);
    std::vector<SelectionRegion> carets;
    for (int64_t p : c.carets) carets.push_back(caret(p));
    v.select(carets);
    if (c.trigger) {
        std::u32string const trigger = u32(c.trigger);
        expand_snippet_after_trigger(*v.view, trigger, U"S", {}, nullptr);
    } else {
        expand_snippet(*v.view, c.erase_count, U"S", {}, nullptr);
    }
    EXPECT_EQ(v.text(), c.expected_text);
}

INSTANTIATE_TEST_SUITE_P(cases, erasing, testing::ValuesIn(erase_cases),
                         [](testing::TestParamInfo<erase_case> const& info) { return info.param.name; });

// The meta information's shell variables at the region win over both the
// caller's variables and the editor's own.
TEST(snippet_insertion, shell_variables_win_over_arguments_and_editor_variables) {
    register_plist_keys();
    test_support::memory_resource_loader resources;
    resources.files["Packages/Team/Plain.tmPreferences"].bytes = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>scope</key>
	<string>text.plain</string>
	<key>settings</key>
	<dict>
		<key>shellVariables</key>
		<array>
			<dict><key>name</key><string>TM_TAB_SIZE</string><key>value</key><string>from meta</string></dict>
			<dict><key>name</key><string>CUSTOM</string><key>value</key><string>meta</string></dict>
		</array>
	</dict>
</dict>
</plist>
)";
    // The store is given the address of the resources, which are declared earlier and therefore
    // outlive it.
    MetaInfoStore store(&resources);
    snippet_view v("");
    // The view would answer 4 for the tab size and the caller gives CUSTOM as well, but both are
    // replaced by the meta values. OTHER has no rival and passes through. The scope name carries a
    // trailing space, which is why the expected text ends in one.
    expand_snippet(*v.view, 0, U"$TM_TAB_SIZE|$CUSTOM|$OTHER|$TM_SCOPE", {{U"CUSTOM", U"given"}, {U"OTHER", U"kept"}},
                   &store);
    EXPECT_EQ(v.text(), "from meta|meta|kept|text.plain ");
}

TEST(snippet_insertion, read_only_buffer_is_left_alone) {
    snippet_view v("ab");
    v.select({caret(1)});
    // Set after the view is built, because building it inserts the starting text through the same
    // buffer.
    v.buffer->read_only = true;
    v.expand("${1:x}");
    EXPECT_EQ(v.text(), "ab");
    EXPECT_EQ(describe(v.view->selection()), "(1,1)");
    EXPECT_FALSE(v.buffer->can_undo());
}

TEST(snippet_insertion, typing_fills_the_field_at_every_caret) {
    snippet_view v("a\nb\nc");
    v.select({caret(1), caret(3), caret(5)});
    v.expand("(${1:x})");
    // Expansion leaves the "x" selected at each caret, so the first key replaces it and the second
    // extends it. On the first line the field grows from 2-3 to 2-4 and the caret stands at 4;
    // each later line is shifted by six characters, the length of "a(yz)" and its line feed.
    v.type("yz");
    EXPECT_EQ(v.text(), "a(yz)\nb(yz)\nc(yz)");
    EXPECT_EQ(describe(v.view->selection()), "(4,4)(10,10)(16,16)");
    EXPECT_EQ(v.fields(), "*{2,4}{8,10}{14,16} {5,5}{11,11}{17,17}");
    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(5,5)(11,11)(17,17)");
}

TEST(snippet_insertion, mirror_follows_each_keystroke_until_edited) {
    snippet_view v("");
    // The pattern wraps each character of the field separately. With "bc" in the field the mirror
    // is "<b><c>", six characters from 3 to 9, so its target has to grow by three for one typed
    // key.
    v.expand("${1:a} ${1/(.)/<$1>/g}");
    EXPECT_EQ(v.text(), "a <a>");
    v.type("b");
    EXPECT_EQ(v.text(), "b <b>");
    v.type("c");
    EXPECT_EQ(v.text(), "bc <b><c>");
    EXPECT_EQ(v.fields(), "*{0,2}~{3,9} {9,9}");
    // An edit inside the mirror's text drops the mirror; the field stays.
    SelectionRegion inside(4, 5);
    // In "bc <b><c>" position 4 is the "b" inside the first pair of brackets. The erase goes to
    // the buffer directly, so the caret in the field is still where typing left it.
    v.buffer->erase(inside);
    EXPECT_EQ(v.text(), "bc <><c>");
    v.type("d");
    EXPECT_EQ(v.text(), "bcd <><c>");
    EXPECT_EQ(describe(v.view->selection()), "(3,3)");
    // The count is zero because the broken mirror was removed, not merely passed over while
    // typing.
    EXPECT_EQ(v.buffer->transform_count(), 0u);
}

TEST(snippet_insertion, mirror_at_an_indented_line_breaks_with_the_indentation) {
    snippet_view v("  ");
    v.select({caret(2)});
    // The doubled backslash reaches the snippet as \n in the replacement, so the mirror produces a
    // line feed of its own. That one is followed by the two spaces of indentation too, both at the
    // insertion and when typing rewrites the mirror.
    v.expand("${1:a}\n${1/(.)/$1\\n/}");
    EXPECT_EQ(v.text(), "  a\n  a\n  ");
    v.type("b");
    EXPECT_EQ(v.text(), "  b\n  b\n  ");
}

TEST(snippet_insertion, leaving_every_field_ends_the_snippet_at_the_next_edit) {
    snippet_view v("q ");
    v.select({caret(2)});
    v.expand("${1:a}-${2:b}");
    EXPECT_EQ(v.text(), "q a-b");
    // Position 0 lies outside both fields, the first of which now starts at 2. The snippet
    // survives the move and ends with the edit that follows, which lets a user look elsewhere and
    // come back.
    v.view->edit_selection() = SelectionSet(caret(0));
    EXPECT_TRUE(has_next_field(*v.view)) << "moving alone does not end it";
    v.type("z");
    EXPECT_EQ(v.text(), "zq a-b");
    EXPECT_FALSE(has_next_field(*v.view));
    EXPECT_TRUE(v.view->view_selection->field_regions.empty());
}

TEST(snippet_insertion, typing_inside_a_field_keeps_the_snippet) {
    snippet_view v("");
    v.expand("${1:a}-${2:b}");
    v.type("xy");
    EXPECT_TRUE(has_next_field(*v.view));
    next_field(*v.view);
    // Typing made the first field one character longer, so the second, inserted at 2-3, is found
    // at 3-4.
    EXPECT_EQ(describe(v.view->selection()), "(3,4)");
}

TEST(snippet_field_walking, next_past_the_last_clears_and_prev_on_the_first_does_nothing) {
    snippet_view v("");
    v.expand("${1:a}-${2:b}");
    EXPECT_FALSE(has_prev_field(*v.view));
    // There is no field before the first, so neither the selection nor the field list may change.
    prev_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(0,1)");
    EXPECT_EQ(v.fields(), "*{0,1} {2,3} {3,3}");

    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(2,3)");
    EXPECT_TRUE(has_prev_field(*v.view));
    prev_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(0,1)");
    next_field(*v.view);
    // The second step reaches the caret at 3, the last field. Arriving there ends the snippet at
    // once, so the fields are gone while the selection stays.
    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(3,3)");
    EXPECT_FALSE(has_next_field(*v.view));
    EXPECT_EQ(v.fields(), "*") << "the last field ends the snippet";
    EXPECT_TRUE(v.view->view_selection->field_regions.empty());
    // With no fields left, a further step must leave the caret alone.
    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(3,3)");
}

TEST(snippet_field_walking, passes_over_fields_equal_to_the_selection) {
    snippet_view v("");
    // The text is "ax" and both empty fields sit at 1, between the letters. The first step stops
    // at field 2; field 3 would select the same place again, and a key press without visible
    // effect is avoided by going on to 2.
    v.expand("${1:a}$2$3x");
    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(1,1)");
    EXPECT_EQ(v.fields(), "{0,1} *{1,1} {1,1} {2,2}");
    // Field 3 is where field 2 is, so the walk goes on to the end.
    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(2,2)");
    EXPECT_FALSE(has_next_field(*v.view));
}

TEST(snippet_field_walking, snippet_inside_a_field_continues_the_outer_sequence) {
    snippet_view v("");
    v.expand("${1:a}-${2:b}");
    // The first expansion left "a" selected, so this one replaces it. The inner fields take the
    // place of the outer field 1: in "[x]-b" the inner field is 1-2 and its end 3, followed by the
    // outer field 2 at 4-5 and the outer end at 5.
    v.expand("[${1:x}]");
    EXPECT_EQ(v.text(), "[x]-b");
    EXPECT_EQ(v.fields(), "*{1,2} {3,3} {4,5} {5,5}");
    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(3,3)") << "the inner final caret is an ordinary stop";
    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(4,5)");
    prev_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(3,3)");
    next_field(*v.view);
    next_field(*v.view);
    EXPECT_EQ(describe(v.view->selection()), "(5,5)");
    EXPECT_FALSE(has_next_field(*v.view));
}

TEST(snippet_field_walking, clear_fields_ends_the_snippet_and_its_mirrors) {
    snippet_view v("");
    v.expand("${1:a} ${1/a/A/}");
    // The field's text stays selected, so the "b" typed below replaces "a". The mirror's "A" is
    // now ordinary text and stays, where a live mirror would have turned into "b".
    clear_fields(*v.view);
    EXPECT_FALSE(has_next_field(*v.view));
    EXPECT_EQ(v.buffer->transform_count(), 0u);
    v.type("b");
    EXPECT_EQ(v.text(), "b A");
}

TEST(snippet_field_walking, plain_mirror_occurrences_are_typed_together) {
    snippet_view v("");
    v.expand("${1:a} $1");
    // A bare $1 is a second region of field 1 and not a transform, so both places are selected and
    // each key goes into both directly.
    EXPECT_EQ(describe(v.view->selection()), "(0,1)(2,3)");
    v.type("bc");
    EXPECT_EQ(v.text(), "bc bc");
}

}  // namespace
