// Bad input to the text operations: a position outside the text answers as
// the nearest end does, a selection reaching outside the text acts as its
// clamped copy, an empty buffer takes every operation without harm, and a
// tab size out of range acts as the nearest one allowed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_indent.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tandril/text/view/caret_movement.h"
#include "tandril/text/view/character_stepping.h"
#include "tandril/text/view/check_text_buffer_selection.h"
#include "tandril/text/view/duplicate_lines.h"
#include "tandril/text/view/indent_lines.h"
#include "tandril/text/view/indentation_level.h"
#include "tandril/text/view/join_lines.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/line_step.h"
#include "tandril/text/view/page_movement.h"
#include "tandril/text/view/point_classes.h"
#include "tandril/text/view/point_search.h"
#include "tandril/text/view/reindent_lines.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selected_lines.h"
#include "tandril/text/view/selection_helpers.h"
#include "tandril/text/view/split_selection_into_lines.h"
#include "tandril/text/view/swap_lines.h"
#include "tandril/text/view/trim_trailing_white_space.h"
#include "tests/tandril/text/syntax/preferences_files.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// A view on the demo syntax with its indentation rules and a fixed-advance
// font, so that every operation has what it reads.
struct document {
    // The order matters: the store comes before the buffer, which is handed it as a bare pointer,
    // and the text and syntax are in place before the view is made. tab_size goes in as given,
    // even when it is out of range, since bounding it is left to the code under test.
    explicit document(std::u32string const& text, int64_t tab_size = 4) {
        init_core();
        store = files.make_store();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, store.get(), nullptr));
        buffer->insert(0, text, true, true);
        buffer->set_syntax(loader.get_syntax(preferences_testing::demo_syntax_path));
        SP<settings> const layer = buffer->get_settings();
        layer->set("tab_size", value::make_int(tab_size));
        layer->set("translate_tabs_to_spaces", value::make_bool(false));
        layer->notify_changed();
        view = buffer->create_view(&fonts, true);
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->notify_changed();
        view->viewport_size = {400, 300};
    }

    // Writes a and b as they are, not sorted, so a reversed region reads differently from a
    // forward one: (5,2) is not (2,5). The stored xpos is left out of the comparison.
    std::string selection() const {
        std::string out;
        for (SelectionRegion const& r : view->selection())
            out += "(" + std::to_string(r.a) + "," + std::to_string(r.b) + ")";
        return out;
    }

    // Members are destroyed from last to first, so the view and the buffer let go before the
    // loader, store and fonts they were given pointers to. The loader's initializer also reads
    // files, which therefore has to stay above it.
    preferences_testing::preferences_files files;
    fixed_font_factory fonts;
    std::unique_ptr<MetaInfoStore> store;
    SyntaxLoader loader{&files.loader};
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

// 41 characters with something for many kinds of operation: a tab and spaces as indentation, round
// and square brackets, an underscore inside a word, an empty line, trailing spaces and no newline
// at the end.
std::u32string const sample = U"{\n\tone (two) [three]\n  four_five\n\n}  \nsix";

// A quarter of the range leaves room for sums and differences: from -huge to huge is about half
// the largest int64_t, so measuring that region does not overflow.
constexpr int64_t huge = std::numeric_limits<int64_t>::max() / 4;

// What a point query answers, as text, so one table holds them all.
struct point_query {
    char const* name;
    // Answering with text lets queries that give numbers, regions and strings share one
    // comparison; a new kind of answer needs its own overload of the helpers below or its own
    // formatting.
    std::function<std::string(TextBufferView&, int64_t)> ask;
};

std::string of(int64_t n) { return std::to_string(n); }
std::string of(SelectionRegion r) { return of(r.a) + "," + of(r.b); }

point_query const point_queries[] = {
    {"line_begin", [](TextBufferView& v, int64_t p) { return of(line_begin(v, p)); }},
    {"line_end", [](TextBufferView& v, int64_t p) { return of(line_end(v, p)); }},
    {"full_line_end", [](TextBufferView& v, int64_t p) { return of(full_line_end(v, p)); }},
    {"is_line_begin", [](TextBufferView& v, int64_t p) { return of(is_line_begin(v, p)); }},
    {"line_region", [](TextBufferView& v, int64_t p) { return of(line_region(v, SelectionRegion(p, p))); }},
    {"full_line_region", [](TextBufferView& v, int64_t p) { return of(full_line_region(v, SelectionRegion(p, p))); }},
    {"selected_lines_region",
     [](TextBufferView& v, int64_t p) { return of(selected_lines_region(v, SelectionRegion(p, p))); }},
    {"lines_of_region",
     [](TextBufferView& v, int64_t p) {
         // The separator keeps the count of regions visible, so one line and two lines give
         // different strings.
         std::string out;
         for (SelectionRegion const& r : lines_of_region(v, SelectionRegion(p, p))) out += of(r) + ";";
         return out;
     }},
    {"classify_point", [](TextBufferView& v, int64_t p) { return of(classify_point(v, p)); }},
    {"step_forward", [](TextBufferView& v, int64_t p) { return of(step_forward(v, p)); }},
    {"step_backward", [](TextBufferView& v, int64_t p) { return of(step_backward(v, p)); }},
    {"find_class forward", [](TextBufferView& v, int64_t p) { return of(find_class(v, p, true, word_classes)); }},
    {"find_class backward", [](TextBufferView& v, int64_t p) { return of(find_class(v, p, false, word_classes)); }},
    {"word_from_point", [](TextBufferView& v, int64_t p) { return of(word_from_point(v, p)); }},
    {"word_at_point_if_inside", [](TextBufferView& v, int64_t p) { return of(word_at_point_if_inside(v, p)); }},
    {"line_step up", [](TextBufferView& v, int64_t p) { return of(line_step(v, p, -1, true, -1)); }},
    {"line_step down", [](TextBufferView& v, int64_t p) { return of(line_step(v, p, 1, false, -1)); }},
    {"indented_block", [](TextBufferView& v, int64_t p) { return of(indented_block(v, p, -1)); }},
    {"line_indentation_text", [](TextBufferView& v, int64_t p) { return utf8(line_indentation_text(v, p)); }},
    {"auto_indent_for", [](TextBufferView& v, int64_t p) { return utf8(auto_indent_for(v, p, true)); }},
};

TEST(bad_input, points_outside_the_text_answer_as_the_nearest_end) {
    // In the empty text both ends are 0, so each outside point has to answer as 0 does.
    for (std::u32string const& text : {sample, std::u32string()}) {
        document d(text);
        int64_t const size = d.buffer->size();
        for (point_query const& q : point_queries) {
            // One step outside finds an off-by-one check, and huge finds arithmetic done before
            // the position is brought into range.
            for (int64_t p : {int64_t(-1), int64_t(-1000), -huge, size + 1, size + 1000, huge}) {
                // For the sample, -1 becomes 0 and 42 becomes 41; 41 itself is a valid point, the
                // end of the text.
                int64_t const nearest = std::clamp<int64_t>(p, 0, size);
                // The query's own answer at the nearest end is the expected value, so this test
                // does not decide what the right answer there is.
                EXPECT_EQ(q.ask(*d.view, p), q.ask(*d.view, nearest))
                    << q.name << " at " << p << " in \"" << utf8(text) << "\"";
            }
        }
    }
}

// Every operation that reads or edits the view's selection.
struct operation {
    char const* name;
    std::function<void(TextBufferView&)> run;
    // Comparing selections would fail for these: ours would still hold the outside positions as
    // they were set, while the copy holds the clamped ones.
    bool leaves_selection = false;  // only reads it: its effects are the text and the viewport
};

// One table serves the tests of outside selections, of the empty buffer and of odd tab sizes. An
// entry must therefore work from the view alone, and leave an empty buffer empty or holding a
// single tab or newline.
operation const operations[] = {
    {"move_by_characters", [](TextBufferView& v) { move_by_characters(v, true, false); }},
    {"move_by_characters back extend", [](TextBufferView& v) { move_by_characters(v, false, true); }},
    {"move_by_classes", [](TextBufferView& v) { move_by_classes(v, true, false, word_classes); }},
    {"move_by_classes back", [](TextBufferView& v) { move_by_classes(v, false, true, sub_word_classes); }},
    {"move_by_line_boundaries", [](TextBufferView& v) { move_by_line_boundaries(v, true, false); }},
    {"move_by_lines up", [](TextBufferView& v) { move_by_lines(v, false, false, true); }},
    {"move_by_lines down", [](TextBufferView& v) { move_by_lines(v, true, true, false); }},
    {"move_by_whole_lines", [](TextBufferView& v) { move_by_whole_lines(v, true); }},
    {"move_by_whole_lines back", [](TextBufferView& v) { move_by_whole_lines(v, false); }},
    {"add_line_carets", [](TextBufferView& v) { add_line_carets(v, false); }},
    {"move_by_pages", [](TextBufferView& v) { move_by_pages(v, true, false); }},
    {"move_to_line_begin", [](TextBufferView& v) { move_to_line_begin(v, false); }},
    {"move_to_line_end", [](TextBufferView& v) { move_to_line_end(v, true); }},
    {"move_to_hard_line_begin", [](TextBufferView& v) { move_to_hard_line_begin(v, false); }},
    {"move_to_hard_line_end", [](TextBufferView& v) { move_to_hard_line_end(v, false); }},
    {"move_to_bracket", [](TextBufferView& v) { move_to_bracket(v, false, false); }},
    {"scroll_by_lines", [](TextBufferView& v) { scroll_by_lines(v, false, true, -2, 0); }},
    {"show_view_selection", [](TextBufferView& v) { show_view_selection(v, 4); }, true},
    {"invert_selection", invert_selection},
    {"clear_horizontal_positions", clear_horizontal_positions},
    {"split_selection_into_lines", split_selection_into_lines},
    {"join_lines", join_lines},
    {"duplicate_lines", duplicate_lines},
    {"swap_lines_up", swap_lines_up},
    {"swap_lines_down", swap_lines_down},
    {"trim_trailing_white_space", [](TextBufferView& v) { trim_trailing_white_space(v, false, false); }},
    {"indent_lines", [](TextBufferView& v) { indent_lines(v, U"\t"); }},
    {"unindent_lines", unindent_lines},
    {"reindent_lines", [](TextBufferView& v) { reindent_lines(v, true, true); }},
    {"reindent_lines whole", [](TextBufferView& v) { reindent_lines(v, false, false); }},
    {"indent_new_line",
     [](TextBufferView& v) {
         std::vector<SelectionRegion> recorded;
         // From the last caret to the first, so that an indentation put in does not shift the
         // carets still to be handled. Testing i-- > 0 lets the unsigned index reach 0 and stop
         // there, and skips the loop for an empty selection.
         for (size_t i = v.selection().size(); i-- > 0;) indent_new_line(v, v.selection()[i].b, &recorded);
         add_automatic_regions(v, recorded);
     },
     true},
    {"automatic white space passes",
     [](TextBufferView& v) {
         // Pruning goes first, as it does after typing: regions the caret has left are dropped
         // before the rest are recomputed.
         prune_automatic_white_space(v);
         reindent_automatic_white_space(v);
     }},
};

TEST(bad_input, a_selection_outside_the_text_acts_as_its_clamped_copy) {
    struct outside {
        char const* name;
        std::vector<SelectionRegion> regions;
    } const selections[] = {
        {"past the end", {SelectionRegion(huge, huge)}},
        {"before the start", {SelectionRegion(-5, -5)}},
        {"across both ends", {SelectionRegion(-huge, huge)}},
        {"a caret inside and a region past the end", {SelectionRegion(3, 3), SelectionRegion(1000, 2000)}},
        {"reversed past the end", {SelectionRegion(5000, 6)}},
    };
    for (operation const& op : operations) {
        for (outside const& s : selections) {
            // Two new documents for each pair of operation and selection, because the operations
            // edit and nothing left by one may reach the next.
            document ours(sample), clamped(sample);
            int64_t const size = ours.buffer->size();
            SelectionSet given, within;
            for (SelectionRegion const& r : s.regions) {
                given.add(r);
                // Each end is clamped by itself, which keeps the direction: (5000,6) becomes
                // (41,6). A region wholly past the end shrinks to a caret, so (1000,2000) becomes
                // (41,41), and (-huge,huge) becomes the whole text.
                within.add(SelectionRegion(std::clamp<int64_t>(r.a, 0, size), std::clamp<int64_t>(r.b, 0, size)));
            }
            // The raw positions go in as they are, so bringing them into range is left to the
            // operation.
            ours.view->edit_selection() = given;
            clamped.view->edit_selection() = within;
            op.run(*ours.view);
            op.run(*clamped.view);
            EXPECT_EQ(utf8(ours.buffer->text()), utf8(clamped.buffer->text())) << op.name << ", " << s.name;
            // Exact equality suits these numbers, since both documents should go through the same
            // steps from the same clamped positions. A view scrolled towards a place outside the
            // text would show up here.
            EXPECT_EQ(ours.view->viewport_target.x, clamped.view->viewport_target.x) << op.name << ", " << s.name;
            EXPECT_EQ(ours.view->viewport_target.y, clamped.view->viewport_target.y) << op.name << ", " << s.name;
            if (!op.leaves_selection) {
                EXPECT_EQ(ours.selection(), clamped.selection()) << op.name << ", " << s.name;
            }
        }
    }
}

TEST(bad_input, an_empty_buffer_takes_every_operation) {
    for (operation const& op : operations) {
        document d(U"");
        d.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        op.run(*d.view);
        // Even with nothing to select, at least one region has to remain; the checker below then
        // looks at the whole selection.
        EXPECT_FALSE(d.view->selection().empty()) << op.name;
        EXPECT_EQ(check_text_buffer_selection(*d.view->view_selection), "") << op.name;
        // Only indenting (a tab on the caret's empty line) and duplicating
        // (a second empty line) may add text.
        std::string const text = utf8(d.buffer->text());
        EXPECT_TRUE(text.empty() || text == "\t" || text == "\n") << op.name << " left \"" << text << "\"";
    }
}

TEST(bad_input, tab_sizes_out_of_range_act_as_the_nearest_allowed) {
    // The row {1, 1} compares a size with itself, and 1025 is one above the limit. Two to the 40th
    // has only zeros in its low 32 bits, so cutting it to 32 bits before bounding would make it 0
    // and then 1, not 1024.
    struct tab_case {
        int64_t given;
        int64_t nearest;
    } const cases[] = {{0, 1}, {-7, 1}, {1, 1}, {1025, 1024}, {int64_t(1) << 40, 1024}};
    // Indentation read and changed with the tab size: spaces and tabs mixed.
    std::u32string const text = U"{\n      one\n\t  two\n  {\n\t\tthree\n}\n";
    for (tab_case const& c : cases) {
        for (operation const& op : operations) {
            document ours(text, c.given), nearest(text, c.nearest);
            // From 2, the start of the second line, to the end, so the selection covers every
            // indented line and leaves out the opening brace.
            for (document* d : {&ours, &nearest})
                d->view->edit_selection() = SelectionSet(SelectionRegion(2, d->buffer->size()));
            op.run(*ours.view);
            op.run(*nearest.view);
            EXPECT_EQ(utf8(ours.buffer->text()), utf8(nearest.buffer->text())) << op.name << ", tab size " << c.given;
            EXPECT_EQ(ours.selection(), nearest.selection()) << op.name << ", tab size " << c.given;
        }
        // The documents above have been edited by then; levels and blocks are read from the
        // untouched text.
        document ours(text, c.given), nearest(text, c.nearest);
        for (int64_t p = 0; p <= ours.buffer->size(); ++p) {
            EXPECT_EQ(line_indentation_level(*ours.view, p, true), line_indentation_level(*nearest.view, p, true))
                << "level at " << p << ", tab size " << c.given;
            // The -1 asks for the block at the line's own level, so a wrong level can show up here
            // as well as a wrong edge.
            EXPECT_EQ(of(indented_block(*ours.view, p, -1)), of(indented_block(*nearest.view, p, -1)))
                << "block at " << p << ", tab size " << c.given;
        }
        // The helpers that take a tab size count one below 2 as 1; above
        // 1024 only the buffer's setting is bounded.
        if (c.given >= 2) continue;
        // Reached only by 0, -7 and 1, each compared with tab size 1. The strings cover a tab, a
        // run of spaces, a mix that ends in spaces, and nothing at all.
        for (std::u32string indentation : {U"\t", U"        ", U" \t  ", U""}) {
            EXPECT_EQ(utf8(remove_indent_level(indentation, c.given)), utf8(remove_indent_level(indentation, c.nearest)))
                << "removing a level of \"" << utf8(indentation) << "\", tab size " << c.given;
            // The text is passed as a half-open pair of pointers; for the empty string both are
            // equal and there is no character to read.
            EXPECT_EQ(indentation_width(indentation.data(), indentation.data() + indentation.size(), c.given),
                      indentation_width(indentation.data(), indentation.data() + indentation.size(), c.nearest))
                << "width of \"" << utf8(indentation) << "\", tab size " << c.given;
        }
    }
}

}  // namespace
