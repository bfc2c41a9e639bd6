// paste_and_indent's re-indented text against the Python model in
// paste_reindent_model.py, on random blocks of indented lines with blank
// lines, tabs and trailing newlines, for targets at a line start and after
// indentation.

#include "tandril/text/view/reindent_pasted_text.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tests/support/hex_text.h"
#include "tests/support/oracle.h"

namespace {

// Gives 0 to most characters, both ends included, of which about one in four is a tab and the rest
// are spaces.
std::string random_blanks(std::mt19937& random, int most) {
    std::string blanks;
    for (int n = static_cast<int>(random() % (most + 1)); n > 0; --n) blanks += random() % 4 ? ' ' : '\t';
    return blanks;
}

// Lines with code start with the same shared blanks, so there is usually a common indentation to
// remove, plus up to three more blanks that must survive as relative indentation. Empty and blank
// lines leave the shared part out, which tests that they are handled as the model handles them.
std::string random_block(std::mt19937& random) {
    std::string const shared = random_blanks(random, 6);
    std::string text;
    int const lines = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text += '\n';
        switch (random() % 5) {
            case 0: break;                                    // empty line
            case 1: text += random_blanks(random, 3); break;  // blank line
            default: text += shared + random_blanks(random, 3) + (random() % 2 ? "x = 1;" : "}"); break;
        }
    }
    // The newline is put between lines only, so this is what makes about half the blocks end in a
    // newline.
    if (random() % 2) text += '\n';
    return text;
}

// JSON strings escape newlines, so a block of several lines does not break up the line-by-line
// input of the model.
std::string json_line(std::string const& text, std::string const& before, bool first_gets_indent) {
    value_map object;
    object["text"] = value(text);
    object["before"] = value(before);
    object["first_gets_indent"] = value::make_bool(first_gets_indent);
    string_buffer out;
    write_value(value(std::move(object)), &out);
    return std::string(out.data, out.length);
}

// The 300 probes are collected first and sent to the model in one run, so Python starts once. The
// model answers one line for each probe in the same order, which is how the second loop pairs them
// up.
TEST(PasteReindentModel, re_indented_text_matches_the_model) {
    std::mt19937 random(33124);
    struct probe {
        std::string text, before;
        bool first_gets_indent;
    };
    std::vector<probe> probes;
    std::ostringstream input;
    for (int i = 0; i < 300; ++i) {
        // Braces evaluate their parts from left to right, so the block, the blanks before the
        // target and the flag are drawn in that order. The probe has to be written to the input
        // before the move below empties it.
        probe p{random_block(random), random_blanks(random, 4), random() % 2 == 0};
        input << json_line(p.text, p.before, p.first_gets_indent) << '\n';
        probes.push_back(std::move(p));
    }
    auto const model = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/tandril/text/view/paste_reindent_model.py"}, input.str());
    ASSERT_EQ(model.exit_status, 0);
    std::istringstream lines(model.out);
    for (probe const& p : probes) {
        std::string expected;
        ASSERT_TRUE(std::getline(lines, expected));
        // The common indentation is worked out over the whole list of lines before any of them is
        // rebuilt, as the amount to remove depends on all of them together.
        std::vector<std::u32string> const pieces = split_at_newlines(convert_utf8_to_utf32(p.text));
        std::u32string const ours = reindented_paste(pieces, common_indentation(pieces),
                                                     convert_utf8_to_utf32(p.before), p.first_gets_indent);
        std::string const utf8 = convert_utf32_to_utf8(ours);
        // The comparison is made in hex because the result may hold newlines, which would
        // otherwise split the model's answer over several lines.
        EXPECT_EQ(test_support::hex_text(utf8.data(), utf8.size()), expected) << json_line(p.text, p.before, p.first_gets_indent);
    }
}

}  // namespace
