// Smart expansion chains over team-written fixture syntaxes: each case
// starts from a region and lists the regions that repeated expansion
// gives, as texts of the fixture, so a wrong step shows what it selected.

#include "tandril/text/view/smart_expansion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace {

std::string fixture(std::string const& name) {
    std::ifstream in(test_support::source_dir() + "/tests/tandril/text/view/fixtures/smart_expansion/" + name,
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The members are declared in order of dependence: the loader holds the address of the files, the
// buffer that of the loader, and the view comes from the buffer. Destruction runs the other way,
// so nothing outlives what it points to.
struct smart_view {
    smart_view(std::string const& syntax, std::string const& text) {
        init_core();
        register_plist_keys();
        // Both syntaxes are stored in memory before get_syntax is called below, because the loader
        // reads from these files.
        for (char const* name : {"Smart.corvane-syntax", "Markup.corvane-syntax"})
            files.files[std::string("Packages/Fixture/") + name].bytes = fixture(name);
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, true);
        buffer->set_syntax(loader.get_syntax("Packages/Fixture/" + syntax));
        view = buffer->create_view(nullptr, true);
    }
    std::string text(SelectionRegion r) const { return convert_utf32_to_utf8(u32substring(buffer->substr(r))); }
    // The n-th occurrence of the text, with the caret `caret` characters
    // into it when given, else the whole occurrence.
    SelectionRegion find(std::string const& what, int caret = -1) const {
        std::string const all = convert_utf32_to_utf8(u32substring(buffer->storage().text()));
        // The search takes the first occurrence, and its byte offset serves as a buffer position,
        // which holds while the text up to there is ASCII. In the call text, "first" is at 16, so
        // a caret of 2 gives {18, 18}.
        int64_t const at = static_cast<int64_t>(all.find(what));
        // A failed search returns npos, which becomes -1 in the signed type.
        EXPECT_NE(at, -1) << what;
        if (caret >= 0) return {at + caret, at + caret};
        return {at, at + static_cast<int64_t>(what.size())};
    }

    test_support::memory_resource_loader files;
    SyntaxLoader loader{&files};
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

struct chain_case {
    char const* name;
    char const* syntax;
    char const* text;
    // Where the chain starts: the text `from`, or a caret `caret`
    // characters into it.
    char const* from;
    // A negative value selects the whole of `from`; zero is a real caret in front of it. A value
    // equal to the length puts the caret right after it, as 7 does for "f(a, b)".
    int caret;
    // The text each step selects.
    std::vector<std::string> steps;
};

// The second line keeps the last two steps apart: the first line alone, without its newline, and
// then the whole text.
constexpr char const* call = "total = compute(first, \"hello world\", last)\ndone\n";
// The lines around the two comments make the step that joins the comments differ from the one that
// takes the whole text.
constexpr char const* comments = "run\n// first note\n// second note\nrun\n";

// A chain may stop before the whole text is reached; it then says nothing about later steps.
// Repeating a text as the last step, as the markup chain does, checks that expansion has come to
// rest.
chain_case const chains[] = {
    {"a string's contents, its quotes, the argument with its comma, the brackets' contents, the brackets, the line, "
     "the whole text",
     "Smart.corvane-syntax",
     call,
     "hello",
     3,
     {"hello world", "\"hello world\"", "\"hello world\",", "first, \"hello world\", last",
      "(first, \"hello world\", last)", "total = compute(first, \"hello world\", last)", call}},
    {"an argument grows to its comma, then to the brackets' contents",
     "Smart.corvane-syntax",
     call,
     "first",
     2,
     {"first", "first,", "first, \"hello world\", last"}},
    {"an identifier outside brackets, then the line up to the call's closing bracket",
     "Smart.corvane-syntax",
     call,
     "total",
     2,
     {"total", "total = compute(first, \"hello world\", last)", call}},
    {"a line comment's text, after the marker, with the marker, with its neighbour, the whole text",
     "Smart.corvane-syntax",
     comments,
     "second note",
     -1,
     {" second note", "// second note", "// first note\n// second note", comments}},
    // The empty last line after the comment counts as a comment line; it
    // is taken in once, and the growth stops there.
    {"a line comment ending the text",
     "Smart.corvane-syntax",
     "run\n// last note\n",
     "last note",
     -1,
     {" last note", "// last note", "// last note\n", "run\n// last note\n"}},
    {"a block comment's text, between the delimiters, with them",
     "Smart.corvane-syntax",
     "x = /* some text */ y\n",
     "text",
     -1,
     {" some text ", "/* some text */"}},
    {"three-character block comment delimiters",
     "Smart.corvane-syntax",
     "x = /** doc text **/ y\n",
     "text",
     -1,
     {" doc text ", "/** doc text **/"}},
    {"after a closing bracket, the pair ending there",
     "Smart.corvane-syntax",
     "f(a, b) + g\n",
     "f(a, b)",
     7,
     {"(a, b)"}},
    {"before spaces and an opening bracket, up to the pair's end",
     "Smart.corvane-syntax",
     "go  (a, b)\n",
     "go",
     2,
     {"  (a, b)"}},
    {"an empty pair after the region",
     "Smart.corvane-syntax",
     "f() + g\n",
     "f()",
     3,
     {"()"}},
    {"an HTML line's contents, the enclosing tag's contents, its element from the line before, the element; then "
     "nothing larger",
     "Markup.corvane-syntax",
     "<div>\n  <p>hello</p>\n</div>\n",
     "hello",
     2,
     {"hello", "<p>hello", "<p>hello</p>", "\n  <p>hello</p>\n", "<div>\n  <p>hello</p>\n",
      "<div>\n  <p>hello</p>\n</div>", "<div>\n  <p>hello</p>\n</div>"}},
};

TEST(smart_expansion, chains) {
    for (chain_case const& c : chains) {
        SCOPED_TRACE(c.name);
        smart_view v(c.syntax, c.text);
        SelectionRegion region = v.find(c.from, c.caret);
        for (std::string const& expected : c.steps) {
            // Each result is the next starting region, so a step is tested from where the previous
            // one really ended, not from a region built by hand.
            region = smart_expand_region(*v.view, region);
            // A wrong step ends the test, since every later step would start from the wrong
            // region.
            ASSERT_EQ(v.text(region), expected);
        }
    }
}

TEST(smart_expansion, every_region_of_the_selection_grows_and_results_that_meet_merge) {
    smart_view v("Smart.corvane-syntax", call);
    // Two of the carets are inside the same string, in different words, and the third is in
    // another argument.
    SelectionRegion const first = v.find("first", 1), hello = v.find("hello", 1), world = v.find("world", 2);
    v.view->edit_selection() = SelectionSet(std::vector<SelectionRegion>{first, hello, world});
    smart_expand_selection(*v.view);
    std::vector<std::string> texts;
    for (SelectionRegion const& r : v.view->selection()) texts.push_back(v.text(r));
    // Both carets in the string grow to its contents, "hello world", and the selection holds that
    // region once. Three regions go in and two come out.
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "hello world"}));
}

// Random texts of the code syntax: words, operators, separators,
// accessors, strings, both kinds of comment and nested calls over several
// lines, with parentheses mostly balanced.
std::string random_code(std::mt19937& random, int depth = 0) {
    // There are 20 pieces and the draw below runs from 0 to 23. The four extra values open a
    // nested call, until depth 3, where they wrap round to the first four pieces and so end the
    // recursion.
    static char const* const pieces[] = {"a", "bc", "x1", " ", "  ", " = ", "+", "*", ",", ", ", ";", ".", "\n",
                                         "\n  ", "\"w v\"", "\"\"", "// w v\n", "/* w */", "/** w **/", "-"};
    std::string out;
    // Each level has 1 to 8 pieces, so the result is never empty.
    for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) {
        unsigned const pick = random() % 24;
        if (pick >= 20 && depth < 3)
            out += "(" + random_code(random, depth + 1) + (random() % 12 ? ")" : "");
        else
            out += pieces[pick % 20];
    }
    return out;
}

// Sending the text as numbers, "a\n" as [97,10], spares any escaping of newlines, quotes and
// comment marks, and keeps each request on one line.
std::string code_points(std::u32string const& text) {
    std::string out = "[";
    for (size_t i = 0; i < text.size(); ++i) out += (i ? "," : "") + std::to_string(static_cast<uint32_t>(text[i]));
    return out + "]";
}

std::string json_text(substring text) {
    std::string out = "\"";
    // Quotes and backslashes are escaped, but control characters pass through as they are. That
    // suits scope names; the code passed here for a failure message may hold raw newlines, but is
    // never parsed.
    for (char c : text.str()) out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

// begin and end put the lower offset first, so a reversed region prints like a forward one.
std::string pair_text(SelectionRegion r) { return "[" + std::to_string(r.begin()) + "," + std::to_string(r.end()) + "]"; }

TEST(smart_expansion, random_chains_agree_with_a_python_model) {
    // The fixed seed draws the same texts on every run, so a failure can be repeated.
    std::mt19937 random(31);
    constexpr int steps = 5;
    std::string input;
    std::vector<std::string> ours, where;
    for (int round = 0; round < 300; ++round) {
        std::string const code = random_code(random) + random_code(random);
        smart_view v("Smart.corvane-syntax", code);
        int64_t const size = v.buffer->size();
        std::string scopes;
        // There is one scope for each position from 0 to size, the end of the text included, so a
        // text of n characters sends n + 1 scopes.
        for (int64_t p = 0; p <= size; ++p) scopes += (p ? "," : "") + json_text(v.buffer->scope_name(p));
        for (int start = 0; start < 3; ++start) {
            // The remainder by size + 1 lets a start fall at the very end of the text.
            int64_t const a = static_cast<int64_t>(random() % static_cast<unsigned>(size + 1));
            // The first of the three starts is a caret; the others have independent ends, which
            // may come out reversed or equal.
            int64_t const b = start == 0 ? a : static_cast<int64_t>(random() % static_cast<unsigned>(size + 1));
            SelectionRegion region(a, b);
            // Each start is a complete JSON object on its own line, which lets the model answer
            // line by line. The ends are sent as drawn, not sorted.
            input += "{\"text\":" + code_points(v.buffer->storage().text()) + ",\"scopes\":[" + scopes +
                     "],\"start\":[" + std::to_string(a) + "," + std::to_string(b) +
                     "],\"steps\":" + std::to_string(steps) + "}\n";
            // The chain is built as text such as [[2,5],[0,9]] and compared as text, so it has no
            // spaces after its commas, and the model must print the same form.
            std::string chain = "[";
            for (int i = 0; i < steps; ++i) {
                region = smart_expand_region(*v.view, region);
                chain += (i ? "," : "") + pair_text(region);
            }
            ours.push_back(chain + "]");
            where.push_back(json_text(code) + " from " + pair_text({a, b}));
        }
    }
    // All 900 chains, three for each of 300 texts, go to one Python process instead of starting
    // one per chain.
    auto const model = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/tandril/text/view/smart_expansion_model.py"}, input);
    ASSERT_EQ(model.exit_status, 0);
    std::istringstream lines(model.out);
    std::string expected;
    for (size_t i = 0; i < ours.size(); ++i) {
        // Answers are matched to chains by order alone, so a missing line must end the test.
        ASSERT_TRUE(std::getline(lines, expected));
        EXPECT_EQ(ours[i], expected) << where[i];
        // The first difference stops the comparison, so the output shows one chain with its source
        // and start.
        if (HasFailure()) break;
    }
}

}  // namespace
