// The line and white-space operations against the Python model in
// line_operations_model.py, over random texts, multi-region selections and
// a named region set standing for bookmarks, each case a chain of
// operations compared after every step. Caret moves that give regions a
// horizontal position (lines, select_lines, eol) and whole-line moves run
// between them, so that every step also compares each region's xpos. Those
// rounds use texts a fixed-advance layout places exactly (no tabs, no
// combining marks).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/caret_movement.h"
#include "tandril/text/view/duplicate_lines.h"
#include "tandril/text/view/join_lines.h"
#include "tandril/text/view/split_selection_into_lines.h"
#include "tandril/text/view/swap_lines.h"
#include "tandril/text/view/trim_trailing_white_space.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/fixed_font_factory.h"
#include "tests/tandril/text/view/model_lines.h"

namespace {

// Texts are built by drawing from this list, so an entry listed more often is drawn more often;
// the repeated newline keeps texts from being one long line.
std::vector<std::u32string> const pieces = {
    U" ", U"  ", U"\t", U"\n", U"\n", U"\n", U"x", U"ab", U"camelCase", U"snake_case", U"(", U")", U"[", U"]",
    U"{", U"}", U",", U".", U"-", U"é", U"e\u0301", U"日本", U"\U0001F600", U"  \n", U"\t\n  ", U"foo(",
};

// One code point, one advance.
std::vector<std::u32string> const layout_pieces = {
    U" ", U"  ", U"\n", U"\n", U"\n", U"x", U"ab", U"camelCase", U"snake_case", U"(", U")", U"[", U"]",
    U"{", U"}", U",", U".", U"-", U"é", U"日本", U"\U0001F600", U"  \n", U"\n  ", U"foo(", U"    indented",
};

// `json` and `run` must describe the same move, since one drives the model and the other the view.
// `json` is a fragment without braces; the test adds them along with the direction and extend
// members.
struct movement {
    char const* json;  // what the model is told, less the direction and extend
    bool vertical;     // needs the exact layout
    std::function<void(TextBufferView&, bool forward, bool extend)> run;
};

// Some moves ignore a flag they are given: whole lines and select_lines take no extend, eol no
// direction. The model is still sent both. At least one entry must stay non-vertical, or the draw
// in rounds without the exact layout would never end.
movement const movements[] = {
    {"\"op\":\"whole_lines\"", false, [](TextBufferView& v, bool f, bool) { move_by_whole_lines(v, f); }},
    {"\"op\":\"lines\",\"limit\":false", true,
     [](TextBufferView& v, bool f, bool e) { move_by_lines(v, f, e, false); }},
    {"\"op\":\"lines\",\"limit\":true", true,
     [](TextBufferView& v, bool f, bool e) { move_by_lines(v, f, e, true); }},
    {"\"op\":\"select_lines\"", true, [](TextBufferView& v, bool f, bool) { add_line_carets(v, f); }},
    {"\"op\":\"eol\"", true, [](TextBufferView& v, bool, bool e) { move_to_line_end(v, e); }},
};

// These names go to the model as they stand and are also what run() compares against, so a new one
// has to be added in both places.
char const* const operations[] = {
    "split_selection_into_lines", "join_lines",      "duplicate_line",
    "swap_line_up",               "swap_line_down",  "trim_trailing_white_space",
    "trim_trailing_white_space_not_on_caret",
};

// A name that matches nothing does nothing here, without an error. The two trims differ only in
// the first flag: false keeps the white space before a caret.
void run(TextBufferView& view, std::string const& op) {
    if (op == "split_selection_into_lines") split_selection_into_lines(view);
    if (op == "join_lines") join_lines(view);
    if (op == "duplicate_line") duplicate_lines(view);
    if (op == "swap_line_up") swap_lines_up(view);
    if (op == "swap_line_down") swap_lines_down(view);
    if (op == "trim_trailing_white_space") trim_trailing_white_space(view, true, false);
    if (op == "trim_trailing_white_space_not_on_caret") trim_trailing_white_space(view, false, false);
}

// Writes [a,b] pairs as JSON without spaces, for instance [[3,1],[5,5]]. The same form is sent to
// the model and compared with its output as text, so spacing matters. A reversed region stays
// reversed.
std::string pairs(SelectionSet const& set) {
    std::string out = "[";
    for (size_t i = 0; i < set.size(); ++i) {
        out += (i ? ",[" : "[") + std::to_string(set[i].a) + "," + std::to_string(set[i].b) + "]";
    }
    return out + "]";
}

// Seventeen significant digits tell any two different doubles apart, so comparing the text
// compares the exact values. The longest such number takes 24 characters, which with the space and
// the terminator fits the buffer.
std::string xpos_list(SelectionSet const& set) {
    std::string out = "xpos";
    for (SelectionRegion const& r : set) {
        char buffer[32];
        snprintf(buffer, sizeof buffer, " %.17g", r.xpos);
        out += buffer;
    }
    return out;
}

// The key of that region set in the view. The model never sees it; it gets the regions themselves
// as "marks".
constexpr uint32_t bookmarks = 7;

// Adds between 1 and `most` regions. About half are carets; the others have independent ends, so
// they may be reversed. Positions run from 0 to `size` inclusive, and in an empty text the modulus
// is 1, so they are all 0.
SelectionSet random_selection(std::mt19937& random, int64_t size, size_t most) {
    SelectionSet set;
    for (size_t n = 1 + random() % most; n > 0; --n) {
        int64_t const a = static_cast<int64_t>(random() % (size + 1));
        int64_t b = a;
        if (random() % 2) b = static_cast<int64_t>(random() % (size + 1));
        set.add(SelectionRegion(a, b));
    }
    return set;
}

// Runs all rounds on our side first, collecting the model's input and our answers, then starts
// Python once for the lot. `ours` and `where` grow together, one entry a step, so an index names
// the same step in both.
TEST(line_operations, chains_match_the_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    init_core();
    SyntaxLoader loader;
    fixed_font_factory fonts;
    // The fixed seed gives the same chains on every run. Adding, removing or reordering a draw
    // changes all the cases after it.
    std::mt19937 random(6113);
    std::ostringstream input;
    std::vector<std::string> ours, where;
    for (int round = 0; round < 600; ++round) {
        // Odd rounds use texts the fixed layout places exactly and may draw every move; even
        // rounds have tabs and combining marks and draw only the whole-line move.
        bool const exact_layout = round % 2 == 1;
        auto const& made_of = exact_layout ? layout_pieces : pieces;
        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        std::u32string text;
        for (int n = static_cast<int>(random() % 30); n > 0; --n) text += made_of[random() % made_of.size()];
        buffer->insert(0, text, true, true);
        SP<TextBufferView> view = buffer->create_view(&fonts, true);
        // The font and wrapping are settled before the first move, as horizontal positions depend
        // on them. Without wrapping a long line can't break into several rows.
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->set("word_wrap", value::make_bool(false));
        view->get_settings()->notify_changed();
        view->viewport_size = {4000, 4000};
        int64_t const size = buffer->size();
        // Few regions often lie within one line each, where splitting gives words.
        view->edit_selection() = random_selection(random, size, round % 3 == 0 ? 2 : 30);
        view->regions()[bookmarks].regions = random_selection(random, size, 4);

        // Has to be written before the first step, because it records the starting selection and
        // marks, which the steps then change.
        input << "{\"text\":" << test_support::model_code_points(text) << ",\"sel\":" << pairs(view->selection())
              << ",\"marks\":" << pairs(view->regions()[bookmarks].regions)
              << ",\"seps\":" << test_support::model_chars(buffer->word_separators()) << ",\"subs\":" << test_support::model_chars(buffer->sub_word_separators())
              << ",\"ops\":[";
        std::string start = "text \"" + convert_utf32_to_utf8(u32substring(text)) + "\" selection " +
                            pairs(view->selection()) + " marks " + pairs(view->regions()[bookmarks].regions);
        std::string steps;
        for (int i = 0, n = 1 + static_cast<int>(random() % (exact_layout ? 8 : 4)); i < n; ++i) {
            input << (i ? "," : "");
            if (random() % 3 == 0) {
                movement const* m;
                // Draws again until the move suits the round's text.
                do m = &movements[random() % std::size(movements)];
                while (m->vertical && !exact_layout);
                // Separate declarators are evaluated in order, so the direction is drawn before
                // extend whatever the compiler.
                bool const forward = random() % 2, extend = random() % 2;
                input << "{" << m->json << ",\"forward\":" << (forward ? "true" : "false")
                      << ",\"extend\":" << (extend ? "true" : "false") << "}";
                m->run(*view, forward, extend);
                steps += std::string(" {") + m->json + (forward ? " forward" : " backward") +
                         (extend ? " extend}" : "}");
            } else {
                std::string const op = operations[random() % std::size(operations)];
                input << "\"" << op << "\"";
                run(*view, op);
                steps += " " + op;
            }
            // One answer a step, in the form the model prints: text, selection and marks, then the
            // positions. A text "a" with the caret at 1 and a mark at 0 starts
            // [[97],[[1,1]],[[0,0]]] and goes on with xpos and one number for each selected
            // region.
            ours.push_back("[" + test_support::model_code_points(buffer->substr(SelectionRegion(0, buffer->size()))) + "," +
                           pairs(view->selection()) + "," + pairs(view->regions()[bookmarks].regions) + "] " +
                           xpos_list(view->selection()));
            where.push_back(start + " after" + steps);
        }
        // Ends the round's object, so the model gets one line of JSON for each round.
        input << "]}\n";
    }

    // Output line i is matched with ours[i], so the model must print exactly one line for each
    // step, in the same order.
    test_support::expect_model_lines("line_operations_model.py", input.str(), ours, where);
}

}  // namespace
