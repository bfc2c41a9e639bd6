// Finding and replacing against the Python model in find_replace_model.py,
// which searches with Python's re: random ASCII texts, literal, whole-word
// and simple regex searches forward and back, with and without wrapping and
// inside a selection, each case a chain of operations compared after every
// step on the text, the selection and the status message.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/notification_manager.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/find_all_and_select.h"
#include "tandril/text/view/find_and_select.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/replace_all.h"
#include "tandril/text/view/replace_next.h"
#include "tests/support/oracle.h"

namespace {

// Builds random texts and operation chains, runs them through the C++ search and replace functions
// and compares the outcome with a Python script's. Each round adds one JSON line with the starting
// state and the operations to a single input, and each operation adds one result to `ours`. The
// script then runs once over the whole input, and its output is read line by line in the same
// order. Results are compared as plain strings, so the JSON helpers must write exactly what the
// script prints.
char const* const pieces[] = {"foo", "Foo", "FOO", "bar", "o", " ", " ", "\n", "\t", "_", ".", "x", "fo", "oo", "ba r"};
char const* const literals[] = {"foo", "o", "fo", "oo", "o.", "FOO", "x f", "\t", "r\nf"};
char const* const words[] = {"foo", "bar", "o", "x", "fo", "o.", "Foo"};
// No empty matches and no look-behind: where engines agree on every match.
char const* const regexes[] = {"fo+", "[bx]a?r?", "o\\.", "(foo|bar)", "F?o{2}", "\\w+", "a|o", "o\\s", "[^o ]r"};
char const* const replacements[] = {"baz", "Quux", "q", "", "xYz", "BAR", "longer"};
// Repeated entries act as weights: "next" is drawn three times in seven, "replace" twice, the
// other two once each.
char const* const kinds[] = {"next", "next", "next", "all", "replace", "replace", "replace_all"};

// Escapes just the newline, tab, quote and backslash, which is enough for the ASCII pieces and
// patterns above. A piece with another control character would need its own escape here.
std::string json_string(std::string const& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

// The spacing counts, since the result is compared as text: two regions give "[[1, 4], [6, 6]]"
// and an empty set gives "[]". Ends are written as a, then b, so a reversed selection stays
// visible.
std::string json_regions(SelectionSet const& set) {
    std::string out = "[";
    for (size_t i = 0; i < set.size(); ++i)
        out += (i ? ", [" : "[") + std::to_string(set[i].a) + ", " + std::to_string(set[i].b) + "]";
    return out + "]";
}

// Offsets run from 0 to `size` inclusive, which allows a caret at the end and keeps the modulus
// above zero for an empty text. About one region in three is a caret; in the others b may lie
// before a.
SelectionSet random_regions(std::mt19937& random, int64_t size, size_t count) {
    SelectionSet set;
    for (size_t n = count; n > 0; --n) {
        int64_t const a = static_cast<int64_t>(random() % (size + 1));
        int64_t const b = random() % 3 ? static_cast<int64_t>(random() % (size + 1)) : a;
        set.add(SelectionRegion(a, b));
    }
    return set;
}

struct operation {
    std::string kind, find, with;
    uint32_t options = 0;
};

// Adding, removing or reordering a draw changes every later case of the run, because all of them
// share one generator.
operation random_operation(std::mt19937& random) {
    operation op;
    op.kind = kinds[random() % std::size(kinds)];
    switch (random() % 3) {
    case 0: op.find = literals[random() % std::size(literals)]; break;
    case 1:
        op.find = words[random() % std::size(words)];
        op.options |= find_whole_word;
        break;
    default:
        op.find = regexes[random() % std::size(regexes)];
        op.options |= find_regex;
        if (random() % 4 == 0) op.options |= find_whole_word;
    }
    for (uint32_t bit : {find_case_sensitive, find_reverse, find_wrap, find_preserve_case})
        if (random() % 2) op.options |= bit;
    // Only "next" gets this option, about one time in six.
    if (op.kind == "next" && random() % 6 == 0) op.options |= find_select_start;
    op.with = replacements[random() % std::size(replacements)];
    return op;
}

// Reads the find area from the view again for each operation, so shifts caused by earlier
// replacements count, while the copy stays fixed as this operation edits the buffer. An unknown
// kind would match no branch and do nothing.
void run(TextBufferView& view, operation const& op) {
    // The find area follows the edits as a named region set would.
    SelectionSet const within = view.regions()[region_key_findarea].regions;
    std::u32string const find = convert_utf8_to_utf32(op.find);
    std::u32string const with = convert_utf8_to_utf32(op.with);
    if (op.kind == "next") find_and_select(view, within, find, op.options);
    if (op.kind == "all") find_all_and_select(view, within, find, op.options);
    if (op.kind == "replace") replace_next(view, within, find, with, op.options);
    if (op.kind == "replace_all") replace_all(view, within, find, with, op.options);
}

TEST(find_replace_model, chains_match_python_re) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    init_core();
    set_notification_manager(new NotificationManager(true));
    SyntaxLoader loader;
    // The standard fixes the sequence of mt19937, and plain remainders are used instead of library
    // distributions, so a given seed yields the same cases everywhere.
    std::mt19937 random(6122);
    std::ostringstream input;
    std::vector<std::string> ours, where;
    for (int round = 0; round < 1500; ++round) {
        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        std::string text;
        for (int n = static_cast<int>(random() % 24); n > 0; --n) text += pieces[random() % std::size(pieces)];
        buffer->insert(0, convert_utf8_to_utf32(text), true, true);
        SP<TextBufferView> view = buffer->create_view(nullptr, true);
        // Bytes equal characters only because every piece is ASCII; a wider character would put
        // regions past the end of the buffer.
        auto const size = static_cast<int64_t>(text.size());
        view->edit_selection() = random_regions(random, size, 1 + random() % 2);
        if (random() % 3 == 0)
            view->regions()[region_key_findarea].regions = random_regions(random, size, 1 + random() % 2);

        // Written before any operation runs, since the script needs the starting state.
        input << "{\"text\": " << json_string(text) << ", \"sel\": " << json_regions(view->selection())
              << ", \"within\": " << json_regions(view->regions()[region_key_findarea].regions) << ", \"ops\": [";
        std::string const start = "text " + json_string(text) + " selection " + json_regions(view->selection()) +
                                  " within " + json_regions(view->regions()[region_key_findarea].regions);
        std::string steps;
        for (int n = 1 + static_cast<int>(random() % 4), i = 0; i < n; ++i) {
            operation const op = random_operation(random);
            input << (i ? ", " : "") << "{\"op\": \"" << op.kind << "\", \"find\": " << json_string(op.find)
                  << ", \"with\": " << json_string(op.with) << ", \"options\": " << op.options << "}";
            run(*view, op);
            // Collects the chain so far, so a failure message shows every operation that led to
            // it.
            steps += " " + op.kind + " " + json_string(op.find) + " with " + json_string(op.with) + " options " +
                     std::to_string(op.options) + ";";
            ours.push_back("[" + json_string(buffer->text_utf8()) + ", " + json_regions(view->selection()) + ", " +
                           json_string(notification_manager()->current_status()) + "]");
            where.push_back(start + " after" + steps);
        }
        input << "]}\n";
    }
    // The statuses are already copied into `ours`, so the manager is no longer needed.
    destroy_notification_manager();

    auto const model = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/tandril/text/view/find_replace_model.py"}, input.str());
    ASSERT_EQ(model.exit_status, 0);
    std::istringstream lines(model.out);
    std::string expected;
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, expected));
        EXPECT_EQ(ours[i], expected) << where[i];
        // Stops at the first mismatch, as later steps of the same chain start from a state that
        // already differs.
        if (HasFailure()) break;
    }
}

}  // namespace
