// Typing and deleting at random multi-region selections of random texts,
// step after step, against the Python model written from the rules
// (typing_model.py): the text, every region and its xpos after every step,
// with tabs translated or not, on tab stops or not. Automatic indentation is
// off here; the indentation cases run over the demo syntax elsewhere.

#include <gtest/gtest.h>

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
#include "tandril/text/view/character_deletion.h"
#include "tandril/text/view/delete_word_regions.h"
#include "tandril/text/view/insert_text.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/model_lines.h"

namespace {

// A flag here is two code points and the joined emoji three. Positions are drawn per code point,
// so a caret can land inside such a character.
std::vector<std::u32string> const text_pieces = {
    U"foo",  U"Bar", U"HTMLParser", U"snake_case", U"camelCase", U"x",  U" ",   U"  ",      U"    ",
    U"\t",   U"\n",  U"\n\n",       U"(",          U")",         U"[",  U"]",   U"{",       U"}",
    U",",    U".",   U"-",          U"_",          U"<",         U"é",  U"Σσ",  U"😀",      U"𝒳",
    U"🇩🇪",   U"e\u0301", U"👩\u200d💻", U"中文",   U"\n  ",      U"\n\t ", U"  x", U"\t\ty",
    U"\n      ", U"\n \t  "};

// The lone U+0301 combines with whatever stands before the caret.
std::vector<std::u32string> const typed_pieces = {U"a", U"Z", U" ", U"\t", U"\n", U"(", U"é", U"😀", U"\u0301",
                                                   U"ab\ncd", U"\t\n", U"x\n\ny", U"  "};

// Regions as JSON, both for the model's input and for the answers compared with its output. a and
// b keep their order: a caret at 3 with xpos -1 and a region from 5 back to 2 with xpos 7 give
// [[3,3,-1],[5,2,7]]. An empty set gives [].
std::string triples(SelectionSet const& set) {
    std::string out = "[";
    for (size_t i = 0; i < set.size(); ++i)
        out += (i ? ",[" : "[") + std::to_string(set[i].a) + "," + std::to_string(set[i].b) + "," +
               std::to_string(static_cast<int64_t>(set[i].xpos)) + "]";
    return out + "]";
}

std::string flag(bool on) { return on ? "true" : "false"; }

// Draws 1 to most regions, so most must not be 0. About half are carets; the others may run
// backwards. The remainder by size + 1 allows the end of the text and keeps an empty text from
// dividing by zero.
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

// Lists the positions in each line's leading blanks, the one just after them included, then draws
// 1 to 3 carets from the list. For "  x\n\ty" the places are 0, 1, 2, 4 and 5.
SelectionSet carets_in_indentation(std::mt19937& random, std::u32string const& text) {
    std::vector<int64_t> places;
    // With <= an empty text, or the empty line after a last newline, still yields a place, so the
    // list is never empty when its size divides below.
    for (size_t start = 0; start <= text.size();) {
        size_t end = start;
        while (end < text.size() && (text[end] == U' ' || text[end] == U'\t')) ++end;
        for (size_t p = start; p <= end; ++p) places.push_back(static_cast<int64_t>(p));
        size_t const newline = text.find(U'\n', start);
        if (newline == std::u32string::npos) break;
        start = newline + 1;
    }
    SelectionSet set;
    for (size_t n = 1 + random() % 3; n > 0; --n) {
        int64_t const p = places[random() % places.size()];
        set.add(SelectionRegion(p, p));
    }
    return set;
}

// A step as the model reads it ("op" and "arg") and as it runs here.
struct step {
    // Members without their braces: the test puts the regions in front and closes the object.
    std::string json;
    std::function<void(TextBufferView&)> run;
};

// Two draws in five type, one deletes left, one right and one by word.
step random_step(std::mt19937& random) {
    bool const one = random() % 2, other = random() % 2, third = random() % 2;
    switch (random() % 5) {
    case 0:
    case 1: {
        std::u32string text = typed_pieces[random() % typed_pieces.size()];
        if (random() % 3 == 0) text += typed_pieces[random() % typed_pieces.size()];
        bool const overwrite = random() % 2;
        // The closure copies text and overwrite, since it runs after this function has returned.
        return {std::string("\"op\":\"") + (overwrite ? "overwrite" : "insert") + "\",\"arg\":" + test_support::model_code_points(text),
                [=](TextBufferView& v) { overwrite ? overwrite_text(v, text) : insert_text(v, text); }};
    }
    case 2:
        return {"\"op\":\"left_delete\",\"arg\":" + flag(one), [=](TextBufferView& v) { left_delete(v, one); }};
    case 3:
        return {"\"op\":\"right_delete\",\"arg\":" + flag(one), [=](TextBufferView& v) { right_delete(v, one); }};
    default:
        // What the command does with the regions.
        return {"\"op\":\"delete_word\",\"arg\":[" + flag(one) + "," + flag(other) + "," + flag(third) + "]",
                [=](TextBufferView& v) {
                    // The word regions replace the selection first, then the plain deletion works
                    // on them. One flag serves both calls: it goes to delete_word_regions and
                    // picks the direction here.
                    v.edit_selection() = delete_word_regions(v, one, other);
                    one ? right_delete(v, third) : left_delete(v, third);
                }};
    }
}

void set(TextBuffer& buffer, char const* key, value v) {
    buffer.get_settings()->set(key, std::move(v));
    buffer.get_settings()->notify_changed();
}

TEST(typing_and_deleting, chains_match_the_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    init_core();
    SyntaxLoader loader;
    // The fixed seed, with plain remainders instead of library distributions, gives the same cases
    // in each run.
    std::mt19937 random(6106);
    std::ostringstream input;
    // Filled together: entry i of where tells how entry i of ours came about.
    std::vector<std::string> ours, where;
    for (int round = 0; round < 800; ++round) {
        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        int64_t const tab_size = std::vector<int64_t>{1, 2, 3, 4, 8}[random() % 5];
        bool const translate = random() % 2, tab_stops = random() % 3 != 0;
        set(*buffer, "auto_indent", value::make_bool(false));
        set(*buffer, "tab_size", value::make_int(tab_size));
        set(*buffer, "translate_tabs_to_spaces", value::make_bool(translate));
        set(*buffer, "use_tab_stops", value::make_bool(tab_stops));
        std::u32string text;
        for (int n = static_cast<int>(random() % 30); n > 0; --n) text += text_pieces[random() % text_pieces.size()];
        buffer->insert(0, text, true, true);
        SP<TextBufferView> view = buffer->create_view(nullptr, true);
        // Every fourth case puts its carets in indentation, where tab stops count.
        view->edit_selection() = round % 4 == 0 ? carets_in_indentation(random, text)
                                                : random_selection(random, buffer->size(), round % 3 == 0 ? 2 : 30);

        // One line of JSON for each round, left open here for the steps and closed after them. The
        // text is given only once, so the model has to carry its own result from step to step.
        input << "{\"text\":" << test_support::model_code_points(text) << ",\"seps\":" << test_support::model_chars(buffer->word_separators())
              << ",\"subs\":" << test_support::model_chars(buffer->sub_word_separators()) << ",\"tab_size\":" << tab_size
              << ",\"translate\":" << flag(translate) << ",\"tab_stops\":" << flag(tab_stops) << ",\"steps\":[";
        std::string const start = "text \"" + convert_utf32_to_utf8(u32substring(text)) + "\" tab size " +
                                  std::to_string(tab_size) + " translate " + flag(translate) + " tab stops " +
                                  flag(tab_stops);
        std::string steps;
        for (int i = 0, n = 1 + static_cast<int>(random() % 5); i < n; ++i) {
            // Fresh xpos values show which operations keep them.
            SelectionSet& selection = view->edit_selection();
            for (uint32_t r = 0; r < selection.size(); ++r) {
                SelectionRegion region = selection[r];
                // Values run from -1 to 38, whole numbers that triples prints without loss. The
                // signed cast comes before the subtraction, so a draw of 0 gives -1 and not a huge
                // unsigned number.
                region.xpos = static_cast<double>(static_cast<int64_t>(random() % 40) - 1);
                selection.replace_at(r, region);
            }
            step const next = random_step(random);
            // Written before the step runs, as running it can change the regions.
            input << (i ? "," : "") << "{\"regions\":" << triples(view->selection()) << "," << next.json << "}";
            steps += " selection " + triples(view->selection()) + " then {" + next.json + "}";
            next.run(*view);
            ours.push_back("[" + test_support::model_code_points(buffer->text()) + "," + triples(view->selection()) + "]");
            where.push_back(start + steps);
        }
        input << "]}\n";
    }

    test_support::expect_model_lines("typing_model.py", input.str(), ours, where);
}

}  // namespace
