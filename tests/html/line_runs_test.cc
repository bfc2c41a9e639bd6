/*
 * Feeds small HTML snippets to extract_line_runs and compares the runs it yields, flattened into
 * one string, with the expected text, flags and link. The flags are bits that add up through
 * nested elements: 1 for b, 2 for i, 4 for code, 8 for u and 16 for a link. Larger inputs then try
 * many distinct tag names, the ownership of a decoded link, and very deep nesting.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"
#include "html/line_runs.h"

namespace {

using minihtml::line_run_list;

// Each run as text/flags/link, joined by '|'.
std::string runs_of(std::string const& snippet) {
    init_core();
    line_run_list list;
    minihtml::extract_line_runs(snippet.data(), snippet.data() + snippet.size(), &list);
    std::string out;
    for (auto const& run : list.runs) {
        if (!out.empty()) out += "|";
        out += "[" + run.text.str() + "]" + std::to_string(run.flags);
        if (!run.link.empty()) out += ">" + run.link.str();
    }
    return out;
}

TEST(line_runs, the_edge_table) {
    struct {
        char const* snippet;
        char const* runs;
    } const cases[] = {
        {"<a href=\"t\">x <b>bold</b></a>", "[x ]16>t|[bold]17>t"},
        {"<i>a<u>b</u></i>", "[a]2|[b]10"},
        {"a   b", "[a ]0|[b]0"},
        {"a\tb", "[a]0|[ ]0|[b]0"},
        {"   lead and trail   ", "[lead and trail]0"},
        {"x <code>  a\tb  </code>", "[x ]0|[  a\tb  ]4"},
        {"<tt>k</tt>  y", "[k]4|[ y]0"},
        {"<a href=\"a&amp;b\">q</a>", "[q]16>a&b"},
        {"<a title=\"no\" href=\"h\" class=\"c\">q</a><b href=\"x\">r</b>", "[q]16>h|[r]1"},
        {"one <b>two</i> three", "[one ]0|[two]1"},
        {"x<br>y<img src=\"s\">z", "[x]0|[y]0|[z]0"},
        {"a\nb", "[a\nb]0"},
        {"<strong>s</strong><em>e</em>", "[s]1|[e]2"},
        {"", ""},
    };
    // A run is one unbroken range, so "a   b" splits after its first blank; a tab outside code
    // becomes a blank run of its own.
    for (auto const& c : cases) EXPECT_EQ(runs_of(c.snippet), c.runs) << c.snippet;
}

// Unknown tags of many snippets, past the point where the names are
// emptied: each still closes its own element, a wrong close still ends the
// snippet, and the built-in names keep their meaning.
TEST(line_runs, unknown_tags_of_many_snippets) {
    // Each round brings two new names, x and y with the number, so 6000 in all.
    for (int i = 0; i < 3000; ++i) {
        std::string const tag = "x" + std::to_string(i);
        std::string const snippet = "<" + tag + ">a <b>b</b></" + tag + "> <i>c</i>";
        ASSERT_EQ(runs_of(snippet), "[a ]0|[b]1|[ ]0|[c]2") << snippet;
        ASSERT_EQ(runs_of("<" + tag + ">a</y" + tag + "> <b>c</b>"), "[a]0") << tag;
    }
}

// Decoding "&lt;" gives "x<y", which stands nowhere in the snippet, so the link needs memory of
// its own. Clearing the list frees it, so the link is read before that.
TEST(line_runs, a_joined_href_lives_in_the_list_s_arena) {
    init_core();
    std::string const snippet = "<a href=\"x&lt;y\">t</a>";
    line_run_list list;
    minihtml::extract_line_runs(snippet.data(), snippet.data() + snippet.size(), &list);
    ASSERT_EQ(list.runs.size(), 1u);
    EXPECT_EQ(list.runs[0].link.str(), "x<y");
    EXPECT_TRUE(list.runs[0].link.begin < snippet.data() || list.runs[0].link.begin >= snippet.data() + snippet.size());
    EXPECT_NE(list.arena, nullptr);
    list.clear();
    EXPECT_TRUE(list.runs.empty());
    EXPECT_EQ(list.arena, nullptr);
}

// Repeated bold sets the same bit again, so the flags stay 1.
TEST(line_runs, a_hundred_thousand_nested_elements_are_walked_and_freed_without_recursion) {
    std::string snippet;
    for (int i = 0; i < 100000; ++i) snippet += "<b>";
    snippet += "deep";
    EXPECT_EQ(runs_of(snippet), "[deep]1");
}

}  // namespace
