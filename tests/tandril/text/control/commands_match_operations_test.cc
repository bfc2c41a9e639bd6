// Each command, run through the control's table with given arguments, does
// exactly what the operation it stands for does when called directly with
// the values the arguments mean: random texts and multi-region selections,
// twin views, text, selection (with xpos), viewport and overwrite mode
// compared after every step.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tandril/text/view/caret_movement.h"
#include "tandril/text/view/character_deletion.h"
#include "tandril/text/view/close_tag.h"
#include "tandril/text/view/delete_word_regions.h"
#include "tandril/text/view/duplicate_lines.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/expand_to_brackets.h"
#include "tandril/text/view/expand_to_indentation.h"
#include "tandril/text/view/expand_to_lines.h"
#include "tandril/text/view/expand_to_scope_or_brackets.h"
#include "tandril/text/view/expand_to_tags.h"
#include "tandril/text/view/expand_to_words.h"
#include "tandril/text/view/fold_tag_attributes.h"
#include "tandril/text/view/indent_lines.h"
#include "tandril/text/view/insert_text.h"
#include "tandril/text/view/join_lines.h"
#include "tandril/text/view/page_movement.h"
#include "tandril/text/view/paragraphs.h"
#include "tandril/text/view/point_classes.h"
#include "tandril/text/view/reindent_lines.h"
#include "tandril/text/view/selection_helpers.h"
#include "tandril/text/view/single_selection.h"
#include "tandril/text/view/smart_expansion.h"
#include "tandril/text/view/split_selection_into_lines.h"
#include "tandril/text/view/swap_lines.h"
#include "tandril/text/view/wrap_lines.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;

namespace {

// A row ties a command, as a key binding would spell it, to the direct call that must have the
// same effect. The random test gives the first two fields to one view and calls the third on its
// twin.
struct dispatch_case {
    char const* name;
    // JSON text: "null" stands for no arguments and "{}" for an empty object. Rows use both, since
    // the defaults must apply in either case.
    char const* args;
    // Operations that take only the view are stored as plain functions; those with more parameters
    // are wrapped in a lambda that fixes the values the arguments should come to.
    std::function<void(TextBufferView&)> operation;
};

// Deleting a word is two operations: the carets first grow into regions over the words, then an
// ordinary delete removes what is selected. Reversing the order would delete at the old carets.
// The tab stop flag is passed on to that second step.
void deleting_words(TextBufferView& view, bool forward, bool sub_words, bool to_tab_stop) {
    view.edit_selection() = delete_word_regions(view, forward, sub_words);
    if (forward) {
        right_delete(view, to_tab_stop);
    } else {
        left_delete(view, to_tab_stop);
    }
}

// The direct calls spell out the defaults: left_delete without arguments must act as
// left_delete(v, true), and so must a flag given as the number 0, since only a bool counts.
// Numbers are cut to whole ones where a width is wanted, so 12.9 wraps at 12, while the string "7"
// counts as absent and gives 0. For brackets, a single character picks one bit, 1, 2, 4 or 8, and
// "[]" falls back to the buffer's own mask. Steps draw rows evenly, so a command with more rows
// runs more often.
std::vector<dispatch_case> const cases = {
    {"insert", R"({"characters":"x\ty\n z"})", [](TextBufferView& v) { insert_text(v, U"x\ty\n z"); }},
    {"overwrite", R"({"characters":"ab"})", [](TextBufferView& v) { overwrite_text(v, U"ab"); }},
    {"left_delete", "null", [](TextBufferView& v) { left_delete(v, true); }},
    {"left_delete", R"({"delete_to_tab_stop":false})", [](TextBufferView& v) { left_delete(v, false); }},
    // A flag of another kind counts as absent.
    {"left_delete", R"({"delete_to_tab_stop":0})", [](TextBufferView& v) { left_delete(v, true); }},
    {"right_delete", "{}", [](TextBufferView& v) { right_delete(v, true); }},
    {"right_delete", R"({"delete_to_tab_stop":false})", [](TextBufferView& v) { right_delete(v, false); }},
    {"delete_word", "null", [](TextBufferView& v) { deleting_words(v, true, false, true); }},
    {"delete_word", R"({"forward":false,"sub_words":true,"delete_to_tab_stop":false})",
     [](TextBufferView& v) { deleting_words(v, false, true, false); }},
    {"delete_word", R"({"sub_words":true})", [](TextBufferView& v) { deleting_words(v, true, true, true); }},
    {"select_all", "null", select_whole_buffer},
    {"invert_selection", "null", [](TextBufferView& v) { invert_selection(v); }},
    {"split_selection_into_lines", "null", split_selection_into_lines},
    {"single_selection", "null", single_selection},
    {"select_lines", "{}", [](TextBufferView& v) { add_line_carets(v, true); }},
    {"select_lines", R"({"forward":false})", [](TextBufferView& v) { add_line_carets(v, false); }},
    {"move", R"({"by":"characters","forward":true,"extend":true})",
     [](TextBufferView& v) { move_by_characters(v, true, true); }},
    {"move", R"({"by":"characters","forward":false})", [](TextBufferView& v) { move_by_characters(v, false, false); }},
    {"move", R"({"by":"stops","forward":false,"word_begin":true,"punct_end":true,"empty_line":true})",
     [](TextBufferView& v) {
         // Each class named true in the arguments adds its bit, and one that is left out adds
         // none. The next row does the same with bare numbers: its six flags give 2 | 4 | 16 | 32
         // | 64 | 128, that is 246, which also pins the values of those classes.
         move_by_classes(v, false, false, point_class::word_begin | point_class::punct_end | point_class::empty_line);
     }},
    {"move",
     R"({"by":"stops","forward":true,"sub_word_begin":true,"sub_word_end":true,"line_begin":true,)"
     R"("line_end":true,"word_end":true,"punct_begin":true})",
     [](TextBufferView& v) { move_by_classes(v, true, false, 2 | 4 | 16 | 32 | 64 | 128); }},
    {"move", R"({"by":"stops","forward":true,"word_begin":true,"sub_word_separators":"_"})",
     [](TextBufferView& v) { move_by_classes_with(v, true, false, point_class::word_begin, U"", U"_"); }},
    {"move", R"({"by":"stops","forward":true,"extend":true,"word_end":true,"separators":" .("})",
     [](TextBufferView& v) { move_by_classes_with(v, true, true, point_class::word_end, U" .(", U""); }},
    {"move", R"({"by":"stops","forward":false,"word_begin":true,"word_separators":"é,"})",
     [](TextBufferView& v) { move_by_classes_with(v, false, false, point_class::word_begin, U"é,", U""); }},
    {"move", R"({"by":"words","forward":true})",
     [](TextBufferView& v) { move_by_classes(v, true, false, word_classes); }},
    {"move", R"({"by":"wordends","forward":true,"extend":true})",
     [](TextBufferView& v) { move_by_classes(v, true, true, word_end_classes); }},
    {"move", R"({"by":"word_ends","forward":false})",
     [](TextBufferView& v) { move_by_classes(v, false, false, word_end_classes); }},
    {"move", R"({"by":"wordboundaries","forward":true})",
     [](TextBufferView& v) { move_by_classes(v, true, false, word_boundary_classes); }},
    {"move", R"({"by":"word_boundaries","forward":false,"extend":true})",
     [](TextBufferView& v) { move_by_classes(v, false, true, word_boundary_classes); }},
    {"move", R"({"by":"subwords","forward":true})",
     [](TextBufferView& v) { move_by_classes(v, true, false, sub_word_classes); }},
    {"move", R"({"by":"subword_ends","forward":true})",
     [](TextBufferView& v) { move_by_classes(v, true, false, sub_word_end_classes); }},
    {"move", R"({"by":"subword_boundaries","forward":false})",
     [](TextBufferView& v) { move_by_classes(v, false, false, sub_word_boundary_classes); }},
    {"move", R"({"by":"line_boundaries","forward":true,"extend":true})",
     [](TextBufferView& v) { move_by_line_boundaries(v, true, true); }},
    {"move", R"({"by":"lines","forward":true})", [](TextBufferView& v) { move_by_lines(v, true, false, false); }},
    {"move", R"({"by":"lines","forward":false,"extend":true})",
     [](TextBufferView& v) { move_by_lines(v, false, true, false); }},
    {"move", R"({"by":"wholelines","forward":true,"extend":false})",
     [](TextBufferView& v) { move_by_whole_lines(v, true); }},
    {"move", R"({"by":"pages","forward":true})", [](TextBufferView& v) { move_by_pages(v, true, false); }},
    {"move", R"({"by":"pages","forward":false,"extend":true})",
     [](TextBufferView& v) { move_by_pages(v, false, true); }},
    {"move_to", R"({"to":"bol"})", [](TextBufferView& v) { move_to_line_begin(v, false); }},
    {"move_to", R"({"to":"hardbol","extend":true})", [](TextBufferView& v) { move_to_hard_line_begin(v, true); }},
    {"move_to", R"({"to":"eol","extend":true})", [](TextBufferView& v) { move_to_line_end(v, true); }},
    {"move_to", R"({"to":"hardeol"})", [](TextBufferView& v) { move_to_hard_line_end(v, false); }},
    {"move_to", R"({"to":"bof","extend":true})", [](TextBufferView& v) { move_to_text_begin(v, true); }},
    {"move_to", R"({"to":"eof"})", [](TextBufferView& v) { move_to_text_end(v, false); }},
    {"move_to", R"({"to":"brackets"})", [](TextBufferView& v) { move_to_bracket(v, false, false); }},
    {"move_to", R"({"to":"brackets","force_outer":true,"extend":true})",
     [](TextBufferView& v) { move_to_bracket(v, true, true); }},
    {"scroll_lines", R"({"amount":-3})", [](TextBufferView& v) { scroll_by_lines(v, false, true, -3, 0); }},
    {"scroll_lines", R"({"amount":1.5})", [](TextBufferView& v) { scroll_by_lines(v, false, true, 1.5, 0); }},
    {"indent", "null", [](TextBufferView& v) { indent_lines(v, U"\t"); }},
    {"unindent", "null", unindent_lines},
    {"join_lines", "null", join_lines},
    {"ensure_newline_at_eof", "null", [](TextBufferView& v) { v.buffer->ensure_newline_at_eof(); }},
    {"toggle_overwrite", "null", [](TextBufferView& v) { v.overwrite = !v.overwrite; }},
    {"reindent", "null", [](TextBufferView& v) { reindent_lines(v, true, true); }},
    {"reindent", R"({"single_line":false})", [](TextBufferView& v) { reindent_lines(v, false, true); }},
    {"reindent", R"({"force_indent":false,"single_line":"no"})",
     [](TextBufferView& v) { reindent_lines(v, true, false); }},
    {"wrap_lines", "null", [](TextBufferView& v) { wrap_lines(v, 0); }},
    {"wrap_lines", R"({"width":7})", [](TextBufferView& v) { wrap_lines(v, 7); }},
    {"wrap_lines", R"({"width":12.9})", [](TextBufferView& v) { wrap_lines(v, 12); }},
    {"wrap_lines", R"({"width":"7"})", [](TextBufferView& v) { wrap_lines(v, 0); }},
    {"duplicate_line", "null", duplicate_lines},
    {"swap_line_up", "null", swap_lines_up},
    {"swap_line_down", "{}", swap_lines_down},
    {"close_tag", "null", [](TextBufferView& v) { close_tag(v, false); }},
    {"close_tag", R"({"insert_slash":true})", [](TextBufferView& v) { close_tag(v, true); }},
    {"fold_tag_attributes", "null", fold_tag_attributes},
    {"expand_selection", R"({"to":"line"})", expand_to_full_lines},
    {"expand_selection", R"({"to":"line_prev"})", expand_to_lines_upwards},
    {"expand_selection", R"({"to":"line_without_eol"})", expand_to_lines_without_eol},
    {"expand_selection", R"({"to":"line_strict"})", expand_to_selected_lines},
    {"expand_selection", R"({"to":"word"})", expand_to_words},
    {"expand_selection", R"({"to":"scope"})", expand_to_scope_or_brackets},
    {"expand_selection", R"({"to":"smart"})", smart_expand_selection},
    {"expand_selection", R"({"to":"tag"})", expand_to_tags},
    {"expand_selection", R"({"to":"indentation"})", expand_to_indentation},
    {"expand_selection", R"({"to":"brackets"})",
     [](TextBufferView& v) { expand_to_brackets_all(v, v.buffer->bracket_mask()); }},
    {"expand_selection", R"({"to":"brackets","brackets":"("})",
     [](TextBufferView& v) { expand_to_brackets_all(v, 1); }},
    {"expand_selection", R"({"to":"brackets","brackets":"]"})",
     [](TextBufferView& v) { expand_to_brackets_all(v, 2); }},
    {"expand_selection", R"({"to":"brackets","brackets":"{"})",
     [](TextBufferView& v) { expand_to_brackets_all(v, 4); }},
    {"expand_selection", R"({"to":"brackets","brackets":">"})",
     [](TextBufferView& v) { expand_to_brackets_all(v, 8); }},
    {"expand_selection", R"({"to":"brackets","brackets":"[]"})",
     [](TextBufferView& v) { expand_to_brackets_all(v, v.buffer->bracket_mask()); }},
    {"expand_selection", R"({"to":"paragraph"})", [](TextBufferView&) {}},
    {"expand_selection_to_paragraph", "null", [](TextBufferView& v) { v.edit_selection() = expand_to_paragraphs(v); }},
    {"expand_selection_to_paragraph", R"({"markup_aware":true})",
     [](TextBufferView& v) { v.edit_selection() = expand_to_wrap_paragraphs(v); }},
};

std::vector<std::u32string> const pieces = {
    U"foo", U"Bar", U"camelCase", U"snake_case", U" ", U"    ", U"\t", U"\n", U"\n\n", U"\n    ", U"(", U")",
    U"[",   U"]",   U"{",         U"}",          U",", U".",    U"é",  U"😀", U"e\u0301", U"中文", U"x"};

// The state is put into one string so that a single comparison covers it and a failure prints both
// sides in full. The ends of a region are written as a and then b, not sorted, so a selection
// running backwards differs from the same one running forwards.
std::string state_of(control_command_rig const& rig) {
    std::string out = rig.text() + " |";
    // The longest region needs 67 characters: two numbers of up to 20, a double of up to 24 and
    // three separators. That fits, and snprintf would cut a longer one rather than write past the
    // end. A new field has to be counted in here.
    char number[96];
    for (SelectionRegion const& r : rig.view->selection()) {
        // Seventeen significant digits are enough to tell any two different doubles apart, so xpos
        // is compared exactly, not to a rounded value. The casts give %lld the type it expects.
        snprintf(number, sizeof number, " %lld,%lld,%.17g", static_cast<long long>(r.a), static_cast<long long>(r.b),
                 r.xpos);
        out += number;
    }
    // The buffer is used again for the view's own state. The viewport is read from
    // viewport_target, the place the view is heading for, so the comparison does not depend on how
    // far a scroll has come.
    snprintf(number, sizeof number, " | %.17g,%.17g | %d", rig.view->viewport_target.x, rig.view->viewport_target.y,
             rig.view->overwrite ? 1 : 0);
    return out + number;
}

}  // namespace

TEST(commands_match_operations, random_steps) {
    // The seed is fixed, and the standard defines what this generator returns for it, so a failing
    // round fails again on the next run. Adding a row to the table or a piece to the list changes
    // what the later draws mean, and with it the whole sequence.
    std::mt19937 random(6119);
    for (int round = 0; round < 200; ++round) {
        std::u32string text;
        // Up to 39 pieces are joined. A count of 0 is allowed and leaves the text empty, so the
        // commands also meet an empty buffer.
        for (int n = static_cast<int>(random() % 40); n > 0; --n) text += pieces[random() % pieces.size()];
        control_command_rig by_command(text), by_operation(text);
        // The three settings follow the round number with periods of 2, 3 and 4, so each of their
        // eight combinations comes up within any twelve rounds. Round 0 has all three on, round 1
        // has only the square brackets and round 2 only the tab stops.
        bool const tab_stops = round % 2 == 0;
        // Both twins need the same settings. If one were set on a single rig, the views would
        // drift apart for a reason that has nothing to do with the commands.
        for (control_command_rig* rig : {&by_command, &by_operation}) {
            rig->set_buffer_setting("translate_tabs_to_spaces", value::make_bool(tab_stops));
            rig->set_buffer_setting("auto_indent", value::make_bool(round % 3 == 0));
            rig->set_buffer_setting("match_brackets_square", value::make_bool(round % 4 < 2));
        }
        int64_t const size = static_cast<int64_t>(text.size());
        std::vector<SelectionRegion> regions;
        // Between 1 and 30 regions are made, which can be more than a short text has room for, so
        // equal and overlapping ones do occur.
        for (int n = 1 + static_cast<int>(random() % 30); n > 0; --n) {
            // An offset may be equal to size, the place after the last character, hence the + 1.
            // It also keeps the divisor from being 0 when the text is empty.
            int64_t const a = static_cast<int64_t>(random() % (size + 1));
            // Two times in three the region is a caret. Otherwise its other end is drawn on its
            // own, so it may lie before a, after it or on it.
            regions.push_back(SelectionRegion(a, random() % 3 ? a : static_cast<int64_t>(random() % (size + 1))));
        }
        // Both sets are built from the same vector, so whatever SelectionSet does with overlapping
        // regions, it does alike for both twins.
        by_command.view->edit_selection() = SelectionSet(regions);
        by_operation.view->edit_selection() = SelectionSet(regions);
        // The twins are compared before the first step, so that a difference in how they were set
        // up is not blamed on a command.
        ASSERT_EQ(state_of(by_command), state_of(by_operation));

        // The history begins with the starting text and gains each command before it runs, so a
        // failure message ends with the step that made the twins differ.
        std::string history = convert_utf32_to_utf8(u32substring(text));
        // The views are not reset between steps: each command works on the text, selection and
        // scroll position that the ones before it left behind.
        for (int step = 0; step < 8; ++step) {
            dispatch_case const& c = cases[random() % cases.size()];
            history += std::string(" | ") + c.name + " " + c.args;
            by_command.run(c.name, c.args);
            {
                // The direct call gets an edit scope of its own, named after the command. The
                // scope ends with this block, before the states are compared, so anything done at
                // its end is part of what is compared.
                edit_scope scope(*by_operation.view, c.name);
                c.operation(*by_operation.view);
            }
            // The assertion ends the test at the first difference. Going on would be of no use,
            // since twins that have parted would fail at later steps for the same cause.
            ASSERT_EQ(state_of(by_command), state_of(by_operation)) << history;
        }
    }
}
