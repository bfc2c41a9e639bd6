/*
 * Searches a view's text through the plug-in calls, from a point, over the whole text or within
 * regions, and lists the file positions that result patterns pick out. With no flags the pattern
 * is a regular expression. Expected matches come mostly from a second engine, the C++ library's,
 * so the view's search is not measured against itself. No match, a broken pattern and an unknown
 * view all give the same empty answers.
 */
#include "plugin/host/view_find_requests.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/plugin/host/registered_view_rig.h"

namespace {

using host_testing::registered_view_rig;
using namespace view_find_flags;

// What a single search answers when it has nothing to give.
SelectionRegion const none(-1, -1);

// Every match of an ASCII pattern by the C++ library's ECMAScript engine:
// an independent oracle for the plain and whole-word searches.
std::vector<SelectionRegion> oracle_matches(std::string const& text, std::string const& pattern) {
    // Positions here count bytes and agree with the view's only while the text is ASCII too.
    std::vector<SelectionRegion> found;
    std::regex const re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.emplace_back(it->position(), it->position() + it->length());
    return found;
}

// Turns regions into pairs that keep a and b apart, so a match with its ends swapped would not
// pass as equal.
std::vector<std::pair<int64_t, int64_t>> ends(std::vector<SelectionRegion> const& regions) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (SelectionRegion const& r : regions) out.emplace_back(r.a, r.b);
    return out;
}

TEST(view_find_requests, a_search_from_a_point_in_each_direction) {
    std::string const text = "cat concat cat category";
    registered_view_rig rig(text);
    std::vector<SelectionRegion> const all = oracle_matches(text, "cat");
    std::vector<SelectionRegion> const words = oracle_matches(text, "\\bcat\\b");
    // The table below indexes up to all[3] and words[1], so the counts must hold first.
    ASSERT_EQ(all.size(), 4u);
    ASSERT_EQ(words.size(), 2u);
    // "cat" begins at 0, 7, 11 and 15, and as a whole word at 0 and 11. Forwards from 16 nothing
    // is left unless the search wraps to 0. Backwards from 12 finds the match at 11, but from 11
    // itself the one at 7, so a match beginning exactly at the start does not count.
    struct step {
        int64_t start;
        int32_t flags;
        SelectionRegion expected;
    } const steps[] = {
        {1, 0, all[1]},
        {-7, 0, all[0]},                 // clamped to the start
        {all[3].a + 1, 0, none},
        {all[3].a + 1, wrap, all[0]},
        {1, whole_word, words[1]},
        {words[1].a + 1, whole_word, none},
        {words[1].a + 1, whole_word | wrap, words[0]},
        // Backwards: a match that begins before a start inside it counts.
        {all[2].a + 1, backwards, all[2]},
        {all[2].a, backwards, all[1]},
        {0, backwards, none},
        {0, backwards | wrap, all[3]},
        {1000, backwards | whole_word, words[1]},
    };
    for (step const& s : steps)
        EXPECT_EQ(ends({api_view_find(rig.id, "cat", s.start, s.flags)}), ends({s.expected}))
            << s.start << " flags " << s.flags;
}

TEST(view_find_requests, nothing_to_find_and_failing_patterns_answer_none) {
    registered_view_rig rig("abc abc");
    // Wrapping must come to an end as well when there is nothing to find.
    for (int32_t flags : {0, wrap, backwards, backwards | wrap})
        EXPECT_EQ(ends({api_view_find(rig.id, "zzz", 3, flags)}), ends({none})) << flags;
    EXPECT_EQ(ends({api_view_find(rig.id, "(unclosed", 0, wrap)}), ends({none}));
    EXPECT_TRUE(api_view_find_all(rig.id, "(unclosed", 0, std::nullopt).empty());
    EXPECT_EQ(ends({api_view_find(0, "abc", 0, 0)}), ends({none}));
    EXPECT_TRUE(api_view_find_all(0, "abc", 0, std::nullopt).empty());
}

TEST(view_find_requests, find_all_agrees_with_the_oracle_and_searches_overlapping_regions_once) {
    std::string const text = "one two three two one two";
    registered_view_rig rig(text);
    EXPECT_EQ(ends(api_view_find_all(rig.id, "t[a-z]+", 0, std::nullopt)), ends(oracle_matches(text, "t[a-z]+")));
    // The text has no "o" standing alone, so both sides are empty: the letters inside "one" and
    // "two" must not count.
    EXPECT_EQ(ends(api_view_find_all(rig.id, "o", whole_word, std::nullopt)), ends(oracle_matches(text, "\\bo\\b")));
    // Two overlapping regions over the middle "two"s and one backwards
    // region over the last: each match once, in order.
    std::vector<SelectionRegion> const within = {{3, 12}, {8, 17}, {25, 21}};
    std::vector<SelectionRegion> expected;
    // "two" begins at 4, 14 and 22. The first two lie in the joined stretch from 3 to 17, the last
    // in 21 to 25.
    for (SelectionRegion const& m : oracle_matches(text, "two"))
        if (m.a >= 3) expected.push_back(m);
    EXPECT_EQ(ends(api_view_find_all(rig.id, "two", 0, within)), ends(expected));
}

TEST(view_find_requests, find_all_with_contents_expands_the_format_per_match) {
    registered_view_rig rig("a=1, bb=22, c=");
    // "c=" has no digits after it and is no match. For "bb=22" the format "$2:$1" gives "22:bb".
    auto const found = api_view_find_all_with_contents(rig.id, "(\\w+)=(\\d+)", 0, "$2:$1", std::nullopt);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(ends({found[0].first, found[1].first}), ends({{0, 3}, {5, 10}}));
    EXPECT_EQ(found[0].second, "1:a");
    EXPECT_EQ(found[1].second, "22:bb");
    // The region starts at 4, behind "a=1", which leaves only the match from 5 to 10.
    auto const inside = api_view_find_all_with_contents(rig.id, "(\\w+)=(\\d+)", 0, "$1", {{{4, 14}}});
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].second, "bb");
}

TEST(view_find_requests, result_lines_are_listed_by_the_views_result_patterns) {
    registered_view_rig rig("build\nsrc/a.cc:3:7: error\nsrc/a.cc:3:7: again\nlib/b.h:10:2: note\n");
    EXPECT_TRUE(api_view_find_all_results(rig.id).empty()) << "no patterns set";
    // The three groups are file, line and column: "lib/b.h:10:2:" gives "lib/b.h", 10 and 2. The
    // line "build" has no such shape and is passed over.
    rig.view->get_settings()->set("result_file_regex", value("^([^:\\n]+):(\\d+):(\\d+):"));
    rig.view->get_settings()->notify_changed();
    using row = std::tuple<std::string, int32_t, int32_t>;
    // The repeat at the same place is listed once.
    EXPECT_EQ(api_view_find_all_results(rig.id), (std::vector<row>{{"src/a.cc", 3, 7}, {"lib/b.h", 10, 2}}));
    // With their lines, repeats kept.
    using line = plugin_api::result_with_text_t;
    EXPECT_EQ(api_view_find_all_results_with_text(rig.id),
              (std::vector<line>{{"src/a.cc", 3, 7, "src/a.cc:3:7: error"},
                                 {"src/a.cc", 3, 7, "src/a.cc:3:7: again"},
                                 {"lib/b.h", 10, 2, "lib/b.h:10:2: note"}}));
    EXPECT_TRUE(api_view_find_all_results_with_text(0).empty());
}

}  // namespace
