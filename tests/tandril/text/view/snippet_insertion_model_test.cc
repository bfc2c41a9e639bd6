// Snippet insertion against the Python model in snippet_insertion_model.py,
// over random texts, carets, erase counts, tab settings and bodies of text,
// tabs, line feeds and fields: the text and every field's regions after the
// insertion must agree.

#include <gtest/gtest.h>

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
#include "tandril/text/view/expand_snippet.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/model_lines.h"

namespace {

// Listing the line feed twice doubles its weight: 2 of 8 draws here, 2 of 12 among the body
// pieces. The pieces are plain ASCII, which lets the test use byte counts as caret positions.
char const* const text_pieces[] = {"a", "b", " ", "  ", "\t", "\n", "\n", "cd"};
char const* const body_pieces[] = {"x", "y", " ", "\t", "\n", "\n", "$1", "${1:ab}", "${2:c}", "$2", "$0", "${3:}"};

// Escapes just the line feed and the tab. A piece holding a quote, a backslash or another control
// character would produce broken JSON, so the piece lists must stay free of them unless this is
// extended.
std::string json_text(std::string const& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The array length is deduced from the reference, so the lists can grow without other edits. The
// limit counts pieces, not characters: with 12 and the piece "cd" a text can reach 24 characters,
// and a draw of zero gives an empty text.
template <size_t n>
std::string random_text(std::mt19937& random, char const* const (&pieces)[n], int most) {
    std::string text;
    for (int k = static_cast<int>(random() % (most + 1)); k > 0; --k) text += pieces[random() % n];
    return text;
}

// The text and the fields as the model prints them.
std::string ours(TextBufferView const& view) {
    TextBufferSelection const& state = *view.view_selection;
    std::string out = "[" + json_text(convert_utf32_to_utf8(view.buffer->text())) + ",[";
    auto const& fields = state.snippet_fields.fields();
    for (size_t k = 0; k < fields.size(); ++k) {
        out += k ? ",[" : "[";
        for (size_t i = 0; i < fields[k].regions.size(); ++i) {
            // A region holds two point ids, which mean nothing to the model, so their positions
            // are looked up in the tracked points after the insertion.
            point_id_pair const pair = fields[k].regions[i];
            out += (i ? ",[" : "[") + std::to_string(state.tracked_points.find(pair.first).position) + "," +
                   std::to_string(state.tracked_points.find(pair.second).position) + "]";
        }
        out += "]";
    }
    return out + "]]";
}

TEST(snippet_insertion, random_cases_match_the_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    init_core();
    SyntaxLoader loader;
    // The fixed seed makes each run produce the same 800 cases. Adding, removing or reordering a
    // draw changes the cases after it.
    std::mt19937 random(6110);
    std::ostringstream input;
    std::vector<std::string> results, cases;
    for (int round = 0; round < 800; ++round) {
        std::string const text = random_text(random, text_pieces, 12);
        std::string const body = random_text(random, body_pieces, 8);
        bool const translate = random() % 2;
        int const tab_size = 1 + static_cast<int>(random() % 4);
        int64_t const erase = static_cast<int64_t>(random() % 4);
        std::vector<int64_t> carets;
        // Carets come out ascending and without duplicates, and the end of the text is a possible
        // place.
        for (int64_t p = 0; p <= static_cast<int64_t>(text.size()); ++p) {
            if (random() % 4 == 0) carets.push_back(p);
        }
        // An empty text leaves the loop without a caret three times in four. The + 1 keeps the end
        // in range and the divisor above zero.
        if (carets.empty()) carets.push_back(static_cast<int64_t>(random() % (text.size() + 1)));

        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->get_settings()->set("tab_size", value::make_int(tab_size));
        buffer->get_settings()->set("translate_tabs_to_spaces", value::make_bool(translate));
        buffer->get_settings()->notify_changed();
        buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, true);
        SP<TextBufferView> view = buffer->create_view(nullptr, true);
        SelectionSet selection;
        for (int64_t p : carets) selection.add(SelectionRegion(p, p));
        view->edit_selection() = selection;
        expand_snippet(*view, erase, convert_utf8_to_utf32(substring(body)), {}, nullptr);
        results.push_back(ours(*view));

        std::string line = "{\"text\":" + json_text(text) + ",\"body\":" + json_text(body) +
                           ",\"erase\":" + std::to_string(erase) + ",\"translate\":" + (translate ? "true" : "false") +
                           ",\"tab_size\":" + std::to_string(tab_size) + ",\"carets\":[";
        for (size_t i = 0; i < carets.size(); ++i) line += (i ? "," : "") + std::to_string(carets[i]);
        line += "]}";
        input << line << "\n";
        // Cases and results grow in step, so entry k of one belongs to entry k of the other and to
        // line k of the input.
        cases.push_back(line);
    }

    test_support::expect_model_lines("snippet_insertion_model.py", input.str(), results, cases);
}

}  // namespace
