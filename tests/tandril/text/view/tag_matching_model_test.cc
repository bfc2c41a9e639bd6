// Tag services over random texts of the fixture markup syntax, well formed
// or not, against the Python model of tag_matching_model.py, which lexes the
// syntax's rules itself: every tag found from every position both ways,
// pairs with several limits with and without skipping the enclosing
// opening tag, the unclosed tag before every position, and four steps of
// expansion from every caret.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/token/storage/tag_search.h"
#include "tandril/text/view/expand_to_tag.h"
#include "tests/tandril/text/view/tag_fixture.h"

namespace {

using tag_testing::tag_view;

// Well-formed pieces, their broken halves, and the sections that start no
// tag, so that random texts hold nesting, mismatches and malformed markup.
char const* const pieces[] = {
    "<a>",   "</a>",  "<b c=\"d\">", "</b>", "<a/>",  "<b />", "<br>", "<BR>", "</br>",  "<img x=\"1\"/>",
    "x",     "yz",    " ",           "\n",   "\t",    "<",     "</",   ">",    "/",      "/>",
    "\"",    "=",     "<!DOCTYPE d>", "<?p q?>", "<![CDATA[", "]]>", "<!--", "-->", "<a ", "<i\n>",
    "<i>",   "</i>",  "</ b>",       "<p q/ >"};

// A negative start stands for no tag. The model's lines are compared as plain strings, so the
// order and spacing here must match what it prints.
std::string describe(tag_info const& tag) {
    if (tag.tag.a < 0) return "none";
    std::ostringstream out;
    out << tag.tag.a << ' ' << tag.tag.b << ' ' << tag.name.a << ' ' << tag.name.b << ' ' << tag.closing << ' '
        << tag.self_closing;
    return out.str();
}

// Escapes just the characters that the pieces can bring in, plus the backslash. A piece with
// another control character would need a branch here. Escaping newlines also keeps each case on
// one line of input.
std::string json_string(std::string const& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The same numbers are written out in the JSON sent to the model, so both places must change
// together.
std::vector<int64_t> const limits = {0, 4, 9};

// Writes ten lines for each position from 0 to the text's end inclusive: two for tags, six for
// pairs (three limits, skipping or not), one for the unclosed tag and one for expansion. An empty
// text gives ten lines, "<a>" forty. The order is part of the comparison.
std::vector<std::string> our_lines(std::string const& text, bool xml) {
    tag_view v(convert_utf8_to_utf32(substring(text)), xml);
    TextBuffer& buffer = *v.buffer;
    std::vector<std::string> lines;
    // The byte count serves as the number of positions because the pieces are all ASCII.
    auto const n = static_cast<int64_t>(text.size());
    for (int64_t p = 0; p <= n; ++p) {
        for (bool forward : {true, false}) {
            // A new object for each call keeps the previous position's tag out of this line.
            tag_info tag;
            buffer.tag_at(p, forward, &tag);
            lines.push_back("tag " + std::to_string(p) + " " + std::to_string(forward) + " " + describe(tag));
        }
        for (int64_t limit : limits) {
            for (bool skip : {false, true}) {
                tag_info opening;
                tag_info closing;
                buffer.match_tag(p, limit, &opening, &closing, skip);
                lines.push_back("match " + std::to_string(p) + " " + std::to_string(limit) + " " +
                                std::to_string(skip) + " " + describe(opening) + " / " + describe(closing));
            }
        }
        tag_info opening;
        buffer.unclosed_tag_before(p, &opening);
        lines.push_back("unclosed " + std::to_string(p) + " " + describe(opening));
        SelectionRegion region(p, p);
        std::string chain = "expand " + std::to_string(p);
        for (int step = 0; step < 4; ++step) {
            // Each step starts from the region the last one gave, so one wrong step can also
            // change the later numbers on the line.
            region = expand_to_tag(buffer, region);
            chain += " " + std::to_string(region.a) + " " + std::to_string(region.b);
        }
        lines.push_back(chain);
    }
    return lines;
}

TEST(tag_matching_model, random_markup_agrees_with_the_model) {
    // A fixed seed, with plain remainders in place of the library's distributions, gives the same
    // texts on every platform, so a failing case comes back on the next run.
    std::mt19937 random(107);
    struct generated {
        std::string text;
        bool xml;
    };
    std::vector<generated> cases;
    std::string input;
    for (int i = 0; i < 300; ++i) {
        generated g;
        // From 0 to 14 pieces, so the empty text can come up as well.
        int const count = static_cast<int>(random() % 15);
        for (int k = 0; k < count; ++k) g.text += pieces[random() % std::size(pieces)];
        g.xml = random() % 4 == 0;
        input += "{\"text\":" + json_string(g.text) + ",\"xml\":" + (g.xml ? "true" : "false") + ",\"limits\":[0,4,9]}\n";
        cases.push_back(g);
    }
    // One run of the model answers all 300 cases, which saves starting Python for each. Its
    // replies are read back in the order the cases were sent.
    auto const model = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/tandril/text/view/tag_matching_model.py"}, input);
    ASSERT_EQ(model.exit_status, 0);
    std::istringstream out(model.out);
    for (generated const& g : cases) {
        std::vector<std::string> expected;
        // The model closes each case's block with a line "end". If its output stops early, the
        // block comes out short and the size check below fails, since our side has at least ten
        // lines.
        for (std::string line; std::getline(out, line) && line != "end";) expected.push_back(line);
        std::vector<std::string> const ours = our_lines(g.text, g.xml);
        ASSERT_EQ(ours.size(), expected.size()) << json_string(g.text);
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ(ours[i], expected[i]) << json_string(g.text) << (g.xml ? " as xml" : "");
    }
}

}  // namespace
