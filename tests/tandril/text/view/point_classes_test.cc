// Point classes, character stepping and word regions at random positions of
// random texts, against the Python model written from the rules
// (point_classes_model.py), with default and custom separators, sub-word
// separators and password mode, in plain text and in source code (where
// angle brackets are plain separators).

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
#include "tandril/text/view/character_stepping.h"
#include "tandril/text/view/point_classes.h"
#include "tandril/text/view/point_search.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/model_lines.h"
#include "tests/tandril/text/syntax/preferences_files.h"

namespace {

// Pieces the random texts are made of: words in several cases, separators,
// brackets, white space, non-ASCII letters with and without case, astral
// characters, combining marks, flags, joined emoji and skin tones.
std::vector<std::u32string> const pieces = {
    U"foo",  U"Bar",  U"HTMLParser", U"AB1", U"snake_case", U"camelCase", U"x",   U"Z",     U" ",
    U"  ",   U"\t",   U"\n",         U"\n\n", U"(",         U")",         U"[",   U"]",     U"{",
    U"}",    U"()",   U",",          U", ",  U".",          U"<",         U">",   U"-",     U"_",
    U"::",   U"\"",   U"é",          U"É",   U"Σσ",         U"Жж",        U"ß",   U"e\u0301", U"😀",
    U"𝒳",   U"🇩🇪",  U"👩\u200d💻", U"👍🏽", U"a\U000E0100", U"中文", U"\u0301", U"\u200d"};

// A null words leaves word_separators unset, which is different from setting it to a text without
// any characters, as the last row does.
struct separator_setting {
    char const* words;  // null: the default
    char const* sub_words;
};

separator_setting const separator_settings[] = {
    {nullptr, ""}, {nullptr, "_"}, {" .()", "-_"}, {"\t ,<>", ""}, {"", "_x"}};

// Our answer and the model's for one point. The order of the fields matters, because the answers
// are filled in by position from the five calls below.
struct point_answer {
    uint32_t classes;
    int64_t forward, backward;
    SelectionRegion word, inside;
};

// One input line carries a text, its settings and 60 points, and the model returns seven numbers
// for each point. The answers are kept flat across rounds, with a description at the same index in
// where, so the reading loop needs no notion of rounds.
TEST(point_classes, random_positions_match_the_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    init_core();
    SyntaxLoader loader;
    preferences_testing::preferences_files files;
    SyntaxLoader demo_loader(&files.loader);
    std::mt19937 random(6104);
    std::ostringstream input;
    std::vector<point_answer> ours;
    std::vector<std::string> where;
    size_t positions = 0;
    // A round adds 60 positions, so the loop ends after 167 rounds with 10020 of them.
    for (int round = 0; positions < 10000; ++round) {
        SP<settings> layer(new settings);
        // Separators repeat every 5 rounds, source code every 3 and password mode every 7. These
        // share no factor, so all their combinations turn up within 105 rounds.
        separator_setting const& setting = separator_settings[round % std::size(separator_settings)];
        if (setting.words) layer->set("word_separators", value(setting.words));
        layer->set("sub_word_separators", value(setting.sub_words));
        // Announces the changed layer before the buffer is built, so that both separator settings
        // are in place from the start.
        layer->notify_changed();
        bool const source = round % 3 == 1;
        SP<TextBuffer> buffer(
            new TextBuffer(SP<settings>(layer), source ? &demo_loader : &loader, nullptr, nullptr, nullptr));
        std::u32string text;
        for (int n = static_cast<int>(random() % 40); n > 0; --n) text += pieces[random() % pieces.size()];
        buffer->insert(0, text, true, true);
        if (source) {
            buffer->set_syntax(demo_loader.get_syntax(preferences_testing::demo_syntax_path));
            // An empty text has no character whose scope could show that the syntax was applied,
            // and a round can draw zero pieces.
            if (!text.empty()) {
                ASSERT_TRUE(buffer->scope_name_at(0)->text().begins_with(substring("source.demo")));
            }
        }
        SP<TextBufferView> view = buffer->create_view(nullptr, true);
        bool const password = round % 7 == 3;
        if (password) view->get_settings()->set("password", value::make_bool(true));

        std::vector<int64_t> points;
        // The remainder is taken by size plus one so that the end of the text can be drawn too,
        // and so that an empty text divides by 1 and gives point 0. Points are not kept off the
        // middle of a joined emoji or a combining sequence, so stepping is tried from there as
        // well.
        for (int n = 0; n < 60; ++n) points.push_back(static_cast<int64_t>(random() % (text.size() + 1)));
        // The separators are read back from the buffer and not taken from the table, so the model
        // gets the actual default where the table holds null.
        input << "{\"text\":" << test_support::model_code_points(text) << ",\"seps\":" << test_support::model_chars(buffer->word_separators())
              << ",\"subs\":" << test_support::model_chars(buffer->sub_word_separators())
              << ",\"password\":" << (password ? "true" : "false")
              << ",\"non_source\":" << (source ? "false" : "true") << ",\"points\":[";
        for (size_t i = 0; i < points.size(); ++i) {
            int64_t const p = points[i];
            input << (i ? "," : "") << p;
            ours.push_back({classify_point(*view, p), step_forward(*view, p), step_backward(*view, p),
                            word_from_point(*view, p), word_at_point_if_inside(*view, p)});
            where.push_back("text \"" + convert_utf32_to_utf8(u32substring(text)) + "\" at " + std::to_string(p) +
                            (password ? " (password)" : "") + (source ? " (source)" : ""));
        }
        input << "]}\n";
        positions += points.size();
    }

    auto const model = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/tandril/text/view/point_classes_model.py"}, input.str());
    ASSERT_EQ(model.exit_status, 0);
    std::istringstream lines(model.out);
    for (size_t i = 0; i < ours.size(); ++i) {
        point_answer expected{};
        int64_t wa, wb, ia, ib;
        // Extraction skips spaces and newlines alike, so just the order of the numbers counts:
        // classes, both steps, then the two ends of each region.
        ASSERT_TRUE(lines >> expected.classes >> expected.forward >> expected.backward >> wa >> wb >> ia >> ib);
        point_answer const& got = ours[i];
        EXPECT_EQ(got.classes, expected.classes) << where[i];
        EXPECT_EQ(got.forward, expected.forward) << where[i];
        EXPECT_EQ(got.backward, expected.backward) << where[i];
        EXPECT_EQ(std::make_pair(got.word.a, got.word.b), std::make_pair(wa, wb)) << where[i];
        EXPECT_EQ(std::make_pair(got.inside.a, got.inside.b), std::make_pair(ia, ib)) << where[i];
        // Stops at the first position that fails, as one wrong rule would otherwise repeat its
        // message at thousands of positions.
        if (HasFailure()) break;
    }
}

}  // namespace
