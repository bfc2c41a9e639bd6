// Caret movement from random multi-region selections of random texts, step
// after step, against the Python model written from the rules
// (caret_movement_model.py): text positions, directions and xpos of every
// region after every operation. Vertical moves and "bol"/"eol" run on texts
// whose layout the model knows exactly (8 pixels a code point, no wrap).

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
#include "tandril/text/view/point_classes.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/model_lines.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

// Everything the texts of horizontal moves mix: cases, separators,
// brackets, white space, non-ASCII, astral characters, combining marks,
// flags and joined emoji.
std::vector<std::u32string> const all_pieces = {
    U"foo", U"Bar",  U"HTMLParser", U"AB1", U"snake_case", U"camelCase", U"x",     U" ",  U"  ",
    U"\t",  U"\n",   U"\n\n",       U"(",   U")",          U"[",         U"]",     U"{",  U"}",
    U",",   U", ",   U".",          U"-",   U"_",          U"::",        U"é",     U"Σσ", U"Жж",
    U"😀",  U"𝒳",   U"🇩🇪",        U"👩\u200d💻", U"e\u0301", U"中文", U"\u0301", U"\n  ", U"\n\t "};

// One code point, one advance: what a fixed-advance layout places exactly.
std::vector<std::u32string> const layout_pieces = {
    U"foo", U"Bar", U"camelCase", U"snake_case", U"x", U" ", U"  ", U"\n", U"\n\n", U"\n  ", U"(", U")",
    U",",   U".",   U"é",         U"Σσ",         U"😀", U"𝒳", U"中文", U"    indented", U"{", U"}"};

// One step for both sides: the text names the move for the model while run performs it on the
// view, so the two must stay in agreement.
struct operation {
    char const* json;  // what the model is told, less the direction and extend
    bool vertical;     // needs the exact layout
    // Some entries ignore a flag, as "bol" does with the direction, though the model is sent both.
    std::function<void(TextBufferView&, bool forward, bool extend)> run;
};

// A mask or separator list in the text must match what the call beside it uses, or the two sides
// make different moves. The test picks entries by random index, so adding, removing or reordering
// one changes which steps the fixed seed produces.
std::vector<operation> const operations = {
    {"\"op\":\"characters\"", false, move_by_characters},
    {"\"op\":\"classes\",\"mask\":5313", false,
     [](TextBufferView& v, bool f, bool e) { move_by_classes(v, f, e, word_classes); }},
    {"\"op\":\"classes\",\"mask\":10434", false,
     [](TextBufferView& v, bool f, bool e) { move_by_classes(v, f, e, word_end_classes); }},
    {"\"op\":\"classes\",\"mask\":15555", false,
     [](TextBufferView& v, bool f, bool e) { move_by_classes(v, f, e, word_boundary_classes); }},
    {"\"op\":\"classes\",\"mask\":213", false,
     [](TextBufferView& v, bool f, bool e) { move_by_classes(v, f, e, sub_word_classes); }},
    {"\"op\":\"classes\",\"mask\":234", false,
     [](TextBufferView& v, bool f, bool e) { move_by_classes(v, f, e, sub_word_end_classes); }},
    // "stops": word begin and end, punctuation begin, empty lines.
    {"\"op\":\"classes\",\"mask\":263,\"seps\":\" .()\",\"subs\":\"_\"", false,
     [](TextBufferView& v, bool f, bool e) { move_by_classes_with(v, f, e, 263, U" .()", U"_"); }},
    {"\"op\":\"classes\",\"mask\":192,\"seps\":\"\",\"subs\":\"\"", false,
     [](TextBufferView& v, bool f, bool e) { move_by_classes_with(v, f, e, 192, U"", U""); }},
    {"\"op\":\"line_boundaries\"", false, move_by_line_boundaries},
    {"\"op\":\"hardbol\"", false, [](TextBufferView& v, bool, bool e) { move_to_hard_line_begin(v, e); }},
    {"\"op\":\"hardeol\"", false, [](TextBufferView& v, bool, bool e) { move_to_hard_line_end(v, e); }},
    {"\"op\":\"whole_lines\"", false, [](TextBufferView& v, bool f, bool) { move_by_whole_lines(v, f); }},
    {"\"op\":\"bol\"", true, [](TextBufferView& v, bool, bool e) { move_to_line_begin(v, e); }},
    {"\"op\":\"eol\"", true, [](TextBufferView& v, bool, bool e) { move_to_line_end(v, e); }},
    {"\"op\":\"lines\",\"limit\":false", true,
     [](TextBufferView& v, bool f, bool e) { move_by_lines(v, f, e, false); }},
    {"\"op\":\"lines\",\"limit\":true", true,
     [](TextBufferView& v, bool f, bool e) { move_by_lines(v, f, e, true); }},
    {"\"op\":\"select_lines\"", true, [](TextBufferView& v, bool f, bool) { add_line_carets(v, f); }},
};

// Writes each region as anchor, caret and xpos, parted by spaces: carets at 3 and 7 without a
// remembered column give "3 3 -1 7 7 -1". An empty selection gives an empty string.
std::string shown(SelectionSet const& selection) {
    std::string out;
    for (SelectionRegion const& r : selection) {
        // Two 64-bit numbers take at most 20 characters each and the double 24, so with the three
        // spaces and the terminator 68 are enough.
        char buffer[80];
        // 17 significant digits tell any two doubles apart, so even a tiny difference in xpos
        // shows up.
        snprintf(buffer, sizeof buffer, "%s%lld %lld %.17g", out.empty() ? "" : " ", static_cast<long long>(r.a),
                 static_cast<long long>(r.b), r.xpos);
        out += buffer;
    }
    return out;
}

// The loop compares nothing itself. It gathers one result per operation, 300 rounds of 25 or 7500
// in all, together with the model's input, and hands both over at the end so that the model need
// not be started for each round.
TEST(caret_movement, random_steps_match_the_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    init_core();
    SyntaxLoader loader;
    fixed_font_factory fonts;
    // The seed is fixed and the draws use plain remainders, not library distributions, whose
    // results may differ between implementations. All rounds share this generator, so one more
    // draw anywhere changes everything after it.
    std::mt19937 random(6114);
    std::ostringstream input;
    std::vector<std::string> ours, where;
    for (int round = 0; round < 300; ++round) {
        // Even rounds use the pieces with a known layout and may run any operation; odd rounds use
        // the full mix and leave out the vertical ones.
        bool const exact_layout = round % 2 == 0;
        auto const& pieces = exact_layout ? layout_pieces : all_pieces;
        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        std::u32string text;
        // Between 0 and 39 pieces, so empty texts occur too.
        for (int n = static_cast<int>(random() % 40); n > 0; --n) text += pieces[random() % pieces.size()];
        buffer->insert(0, text, true, true);
        SP<TextBufferView> view = buffer->create_view(&fonts, false);
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->set("word_wrap", value::make_bool(false));
        view->get_settings()->notify_changed();
        view->viewport_size = {4000, 4000};

        int64_t const size = static_cast<int64_t>(text.size());
        std::vector<SelectionRegion> regions;
        for (int n = 1 + static_cast<int>(random() % 30); n > 0; --n) {
            // The added one lets the end of the text be drawn and keeps the remainder defined when
            // the text is empty.
            int64_t const a = static_cast<int64_t>(random() % (size + 1));
            // About a third are made plain carets. The others may have b before a, which gives
            // regions pointing backwards.
            int64_t const b = random() % 3 == 0 ? a : static_cast<int64_t>(random() % (size + 1));
            regions.push_back(SelectionRegion(a, b));
        }
        // The regions may overlap or repeat. The model is sent the list as drawn, not what the set
        // made of it, so both sides start from the same raw input.
        view->edit_selection() = SelectionSet(regions);

        // Each round is one JSON object on one line. The separators are read from the buffer so
        // that the model splits words by the same characters.
        input << "{\"text\":" << test_support::model_code_points(text) << ",\"seps\":" << test_support::model_chars(buffer->word_separators())
              << ",\"subs\":" << test_support::model_chars(buffer->sub_word_separators())
              << ",\"password\":false,\"non_source\":true,\"regions\":[";
        for (size_t i = 0; i < regions.size(); ++i)
            input << (i ? "," : "") << "[" << regions[i].a << "," << regions[i].b << "]";
        input << "],\"ops\":[";
        std::string history;
        for (int n = 0; n < 25; ++n) {
            operation const* op;
            // Draws again while the operation needs a layout this round's text does not have. This
            // ends because the table also holds operations that are not vertical.
            do op = &operations[random() % operations.size()];
            while (op->vertical && !exact_layout);
            bool const forward = random() % 2, extend = random() % 2;
            input << (n ? "," : "") << "{" << op->json << ",\"forward\":" << (forward ? "true" : "false")
                  << ",\"extend\":" << (extend ? "true" : "false") << "}";
            // The view is not reset between operations, so each starts from the previous result
            // and a remembered xpos carries over. One wrong step can therefore make later ones
            // differ too; the first mismatch in a round is the one to look at.
            op->run(*view, forward, extend);
            // Holds every operation so far in this round, so a failure message gives the whole
            // path from the starting selection.
            history += std::string(" {") + op->json + (forward ? " forward" : " backward") +
                       (extend ? " extend}" : "}");
            // This list and the next must grow together, since the entry at one index describes
            // the result at the same index.
            ours.push_back(shown(view->selection()));
            where.push_back("text \"" + convert_utf32_to_utf8(u32substring(text)) + "\" after" + history);
        }
        input << "]}\n";
    }

    // Results are matched by position, so the order of rounds and operations in the input has to
    // be the order in which they were run above.
    test_support::expect_model_lines("caret_movement_model.py", input.str(), ours, where);
}

}  // namespace
