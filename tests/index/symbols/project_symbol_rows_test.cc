/*
 * Checks how the symbol rows of open files are merged into the rows that come from the index.
 * Hand-written cases fix the merged text, one test builds open-file rows definition by definition,
 * and a random test compares merges with a plain map of unions. The open-file rows are sorted with
 * sort_open_file_rows before a random merge, and the index rows are put in order of name length,
 * name and kind, because the merge walks lists that are already in order. Rows are compared
 * through `shown`, which turns a list into one line of text.
 */
#include "index/symbols/project_symbol_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

constexpr uint8_t type_kind = 2;
constexpr uint8_t function_kind = 3;

project_symbol_row row(substring name, uint8_t kind, uint8_t letter, std::vector<substring> syntaxes) {
    return {name, std::move(syntaxes), kind, letter, 1};
}

// Gives "name:kind:letter[syntaxes] " for each row, with a space after the last one too, so the
// expected texts end in a space. A function foo in syntaxes R and S reads "foo:3:f[R, S] ".
std::string shown(std::vector<project_symbol_row> const& rows) {
    std::string text;
    for (auto const& r : rows)
        text += r.name.str() + ":" + std::to_string(r.kind) + ":" + char(r.letter) + "[" + symbol_row_detail(r) + "] ";
    return text;
}

TEST(project_symbol_rows, open_files_join_the_index_rows_of_their_name_and_kind) {
    struct case_ {
        char const* what;
        std::vector<project_symbol_row> index;
        std::vector<project_symbol_row> open;
        char const* expected;
    };
    // What the cases pin down: shorter names come first, so "ab" precedes "abc"; two different
    // letters of one name and kind become the kind's own letter, x and y giving f for kind 3; an
    // empty syntax name is not shown. A kind that the index lacks follows the index's row of that
    // name.
    std::vector<case_> const cases = {
        {"one syntax", {row("foo", function_kind, 'f', {"S"})}, {row("foo", function_kind, 'f', {"S"})},
         "foo:3:f[S] "},
        {"a second syntax", {row("foo", function_kind, 'f', {"S"})}, {row("foo", function_kind, 'f', {"R"})},
         "foo:3:f[R, S] "},
        {"a type and a function", {row("foo", function_kind, 'f', {"S"})}, {row("foo", type_kind, 't', {"S"})},
         "foo:3:f[S] foo:2:t[S] "},
        {"new in an open file", {row("abc", function_kind, 'f', {})}, {row("ab", function_kind, 'x', {"C"})},
         "ab:3:x[C] abc:3:f[] "},
        {"letters differ", {row("g", function_kind, 'x', {})}, {row("g", function_kind, 'y', {})}, "g:3:f[] "},
        {"no index", {}, {row("a", function_kind, 'f', {}), row("b", function_kind, 'f', {})}, "a:3:f[] b:3:f[] "},
        // The open files' kinds of one name may come in another order than the index's.
        {"kinds out of order", {row("b", function_kind, 'f', {})},
         {row("b", type_kind, 'f', {"C"}), row("b", function_kind, 'f', {"Go"})}, "b:3:f[Go] b:2:f[C] "},
        {"no open files", {row("a", function_kind, 'f', {"C", ""})}, {}, "a:3:f[C] "},
    };
    for (case_ const& c : cases) EXPECT_EQ(shown(merge_symbol_rows(c.index, c.open)), c.expected) << c.what;
}

// Three definitions give two rows: the two functions share a name and a kind, so they fold into
// one row whose letters a and b become f and whose syntax C is listed once.
TEST(project_symbol_rows, an_open_files_definitions_merge_as_they_come) {
    memory_arena arena;
    std::vector<project_symbol_row> rows;
    std::string name = "twice";
    add_open_file_definition(&rows, name, "C", function_kind, 'a', &arena);
    add_open_file_definition(&rows, name, "C", function_kind, 'b', &arena);
    add_open_file_definition(&rows, name, "", type_kind, 't', &arena);
    name = "gone";  // the rows hold copies
    ASSERT_EQ(rows.size(), 2u);
    // Before sorting, the rows stand in the order in which their kinds first came.
    EXPECT_EQ(shown(rows), "twice:3:f[C] twice:2:t[] ");
    sort_open_file_rows(&rows);
    EXPECT_EQ(rows[0].kind, function_kind);  // the letter sorts before the kind
}

// Random sorted lists: every (name, kind) of either list shows once, with
// the union of its syntax names, in the index's order.
TEST(project_symbol_rows, random_merges_show_each_symbol_once_with_all_its_syntaxes) {
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 random(3);
    char const* const names[] = {"a", "b", "ab", "ba", "abc"};
    char const* const syntaxes[] = {"C", "Go", "Lua"};
    for (int round = 0; round < 300; ++round) {
        // The name's length leads the key, which gives the map the same length-first order as the
        // index.
        std::map<std::tuple<int, std::string, uint8_t>, std::set<std::string>> expected;
        auto make = [&] {
            std::vector<project_symbol_row> made;
            // Zero to five rows, so empty lists on either side are covered too.
            for (int n = random() % 6; n > 0; --n) {
                substring const name = names[random() % 5];
                uint8_t const kind = static_cast<uint8_t>(random() % 2 + 2);
                std::vector<substring> in;
                if (random() % 2) in.push_back(syntaxes[random() % 3]);
                // Looking the key up creates it even when the row has no syntax, so such a row is
                // still expected to show.
                auto& all = expected[{int(name.length()), name.str(), kind}];
                for (substring s : in) all.insert(s.str());
                // The letter is the same throughout, which leaves the merging of letters to the
                // cases above.
                made.push_back(row(name, kind, 'f', in));
            }
            return made;
        };
        // Both calls add to the same `expected`, which thus becomes the union of the two lists.
        auto index = make();
        auto open = make();
        // The index holds each name and kind once, in its order.
        std::sort(index.begin(), index.end(), [](auto const& a, auto const& b) {
            if (int const c = a.name.length_first_compare(b.name)) return c < 0;
            return a.kind < b.kind;
        });
        std::vector<project_symbol_row> unique_index;
        for (auto const& r : index) {
            // After the sort, equal names and kinds are neighbours, so comparing with the last
            // kept row is enough. Rows with C and then Go for one function become a single row
            // with both.
            if (!unique_index.empty() && unique_index.back().name == r.name && unique_index.back().kind == r.kind) {
                for (substring s : r.syntaxes) unique_index.back().syntaxes.push_back(s);
                std::sort(unique_index.back().syntaxes.begin(), unique_index.back().syntaxes.end());
                unique_index.back().syntaxes.erase(
                    std::unique(unique_index.back().syntaxes.begin(), unique_index.back().syntaxes.end()),
                    unique_index.back().syntaxes.end());
            } else {
                unique_index.push_back(r);
            }
        }
        // Unlike the index rows, these keep their duplicates, so the merge also has to fold
        // repeated rows within one list.
        sort_open_file_rows(&open);
        auto const merged = merge_symbol_rows(unique_index, open);
        std::map<std::tuple<int, std::string, uint8_t>, std::set<std::string>> got;
        for (auto const& r : merged) {
            auto const key = std::make_tuple(int(r.name.length()), r.name.str(), r.kind);
            // Asked before `got[key]` below, which would create the entry.
            ASSERT_FALSE(got.count(key)) << "twice: " << shown(merged);
            auto& all = got[key];
            for (substring s : r.syntaxes) all.insert(s.str());
        }
        ASSERT_EQ(got, expected) << shown(merged);
        // Names may be equal here, since one name can show with two kinds. Starting at 1 keeps an
        // empty result out of the loop.
        for (std::size_t k = 1; k < merged.size(); ++k)
            ASSERT_LE(merged[k - 1].name.length_first_compare(merged[k].name), 0) << shown(merged);
    }
}

}  // namespace
