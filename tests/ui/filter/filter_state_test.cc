/*
 * Checks what a filter panel remembers between uses and how it starts up from that. A state is
 * turned into a value and read back, whole or as the history alone, and damaged values show which
 * members survive. The history then meets a ranked list, where the current filter text and the
 * remembered pairs decide the row to start on. The panel's width and height are checked last as
 * plain arithmetic, with the UI scale as shared state that has to be put back.
 */
#include "ui/filter/filter_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/memory_arena.h"
#include "render/ui_scale.h"
#include "ui/filter/filter_ranking.h"

namespace {

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
// one. A literal that fails to parse is reported and the test goes on.
value parsed(char const* json) {
    value v;
    EXPECT_TRUE(parse_value(substring(json), &v, nullptr, nullptr, nullptr)) << json;
    return v;
}

std::vector<std::pair<std::string, std::string>> pairs_of(selection_history_store const& h) {
    std::vector<std::pair<std::string, std::string>> out;
    for (unsigned long k = 0; k < h.size(); ++k) out.emplace_back(h.at(k).key, h.at(k).value);
    return out;
}

// The sizes are written as doubles and all four members are present even when empty.
TEST(filter_state, a_fresh_state_writes_zeros_and_an_empty_history) {
    EXPECT_EQ(to_value(filter_state()),
              parsed(R"({"width": 0.0, "height": 0.0, "last_filter": "", "selected_items": []})"));
}

TEST(filter_state, the_session_value_reads_back) {
    filter_state state;
    state.width = 640.5;
    state.height = 300;
    state.last_filter = "ma";
    state.selected_items.add("m", "main.cc");
    state.selected_items.add("ut", "util.h");
    state.selected_items.add("m", "Makefile");  // the newer choice for "m" replaces the older
    filter_state read;
    ASSERT_TRUE(from_value(to_value(state), &read));
    EXPECT_EQ(read.width, 640.5);
    EXPECT_EQ(read.height, 300);
    EXPECT_EQ(read.last_filter, "ma");
    using pairs = std::vector<std::pair<std::string, std::string>>;
    // The order of the pairs has to survive the round trip too, not only the pairs themselves.
    EXPECT_EQ(pairs_of(read.selected_items), (pairs{{"m", "Makefile"}, {"ut", "util.h"}}));
    filter_state history_only;
    ASSERT_TRUE(selected_items_from_value(selected_items_to_value(state), &history_only));
    EXPECT_EQ(pairs_of(history_only.selected_items), pairs_of(state.selected_items));
}

TEST(filter_state, damaged_members_are_left_empty_and_the_rest_still_read) {
    using pairs = std::vector<std::pair<std::string, std::string>>;
    // Here whole is the expected result of from_value, and items and width are what must be
    // readable afterwards even when that result is false.
    struct damage {
        char const* json;
        bool whole;
        pairs items;
        double width;
    };
    // A pair counts only if it is exactly two strings; a bad one is passed over and later ones are
    // still read. A missing history or a width of the wrong type makes the result false, but a
    // last_filter of the wrong type does not.
    damage const cases[] = {
        {R"({"width": 5, "height": 6, "selected_items": [["a", "x"], "b", ["c", "z"]]})", false,
         {{"a", "x"}, {"c", "z"}}, 5},
        {R"({"width": "wide", "height": 6, "selected_items": [["a", "x"]]})", false, {{"a", "x"}}, 0},
        {R"({"width": 5, "height": 6, "selected_items": [["a"], ["b", 1], ["c", "z", "w"]]})", false, {}, 5},
        {R"({"width": 5, "height": 6})", false, {}, 5},
        {R"({"width": 5, "height": 6, "last_filter": 3, "selected_items": []})", true, {}, 5},
        {R"([1, 2])", false, {}, 0},
    };
    for (damage const& c : cases) {
        filter_state state;
        // Filled beforehand so that the checks prove old contents are cleared, even when the value
        // is not an object at all.
        state.selected_items.add("old", "gone");
        state.last_filter = "old";
        EXPECT_EQ(from_value(parsed(c.json), &state), c.whole) << c.json;
        EXPECT_EQ(pairs_of(state.selected_items), c.items) << c.json;
        EXPECT_EQ(state.width, c.width) << c.json;
        EXPECT_EQ(state.last_filter, "") << c.json;
    }
}

// The stored list has its newest pair first. Of f0 to f129 the first 128 are kept, so f128 and
// f129, the oldest, drop out, and the read still counts as successful.
TEST(filter_state, a_stored_history_past_the_capacity_keeps_its_newest_pairs) {
    std::string json = R"({"selected_items": [)";
    for (int i = 0; i < 130; ++i) json += (i ? ", " : "") + std::string("[\"f") + std::to_string(i) + "\", \"x\"]";
    json += "]}";
    filter_state state;
    EXPECT_TRUE(selected_items_from_value(parsed(json.c_str()), &state));
    ASSERT_EQ(state.selected_items.size(), 128u);
    EXPECT_EQ(state.selected_items.at(0).key, "f0");
    EXPECT_EQ(state.selected_items.at(127).key, "f127");
}

// The arena is declared before the entries made with it, so it is constructed first and destroyed
// last.
struct ranked_list {
    memory_arena arena{4096};
    std::vector<filter_entry> entries;
    explicit ranked_list(std::vector<std::string> const& texts) {
        for (std::string const& t : texts) entries.push_back(make_filter_entry(substring(t), &arena, true));
    }
};

TEST(filter_state, the_shortest_remembered_text_picks_the_row) {
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) texts.push_back("file" + std::to_string(i) + ".cc");
    ranked_list const list(texts);
    filter_ranking ranking(list.entries);
    selection_history_store history(128);
    history.add("file1", "file10.cc");
    history.add("fi", "file3.cc");
    history.add("fil", "file5.cc");
    history.add("xyz", "file4.cc");
    history.add("f", "file35.cc");  // shown at row 35, past the rows looked at
    // Every remembered text begins with the empty one: "fi" is the shortest shown.
    EXPECT_EQ(row_from_history(ranking, history), 3);
    // Now a remembered text must begin with "fil": "fi" no longer qualifies, and "fil" is shorter
    // than "file1". The result is checked by text because filtering may reorder the rows.
    ranking.set_filter(substring("fil"), nullptr);
    filter_entry const& chosen = ranking.entry(ranking.entry_of_row(row_from_history(ranking, history)));
    EXPECT_EQ(std::string(chosen.text, chosen.text_length), "file5.cc");
    ranking.set_filter(substring("zz"), nullptr);
    // No text contains a z and no remembered text begins with "zz", yet the answer is row 0. The
    // -1 below comes from a list without entries.
    EXPECT_EQ(row_from_history(ranking, history), 0);
    ranked_list const none({});
    EXPECT_EQ(row_from_history(filter_ranking(none.entries), history), -1);
}

TEST(filter_state, panel_sizes_follow_their_rules) {
    // The scale outlives the test, so it is restored at the end. The checks use EXPECT, which does
    // not return early, so the last line is always reached.
    double const old_scale = set_ui_scale(1);
    EXPECT_EQ(panel_width(1000, 100, 1, 2, 3), 600);
    // 700 + 10 + 10 + 10 is 730 and the function adds 8 more, still below the limit of 800.
    EXPECT_EQ(panel_width(1000, 700, 10, 10, 10), 738);
    EXPECT_EQ(panel_width(500, 100, 1, 2, 3), 400) << "never past four fifths, even below 600";
    // Four fifths of 1001 is 800.8, cut down to a whole number.
    EXPECT_EQ(panel_width(1001, 2000, 0, 0, 0), 800);
    // 8 * 20 + 30 = 190. In the same way the next two are 12 * 20 + 30 = 270 and 3 * 20 + 30 = 90.
    EXPECT_EQ(panel_height(false, 1000, 0, 10000, 30, 20), 190) << "8 rows at most";
    EXPECT_EQ(panel_height(true, 1000, 0, 10000, 30, 20), 270) << "12 rows with the flag";
    EXPECT_EQ(panel_height(false, 100, 0, 10000, 30, 20), 90) << "3 rows at least";
    // With 0 as the fifth argument the row formula no longer applies: 8 * 20 + 0 would give 160.
    EXPECT_EQ(panel_height(false, 500, 0, 10000, 0, 20), 200);
    EXPECT_EQ(panel_height(false, 100, 0, 10000, 0, 0), 110);
    EXPECT_EQ(panel_height(false, 2000, 0, 10000, 0, 0), 315);
    EXPECT_EQ(panel_height(false, 2000, 400, 10000, 0, 0), 400) << "the minimum wins";
    // The same call as the one giving 315, with a maximum of 200 that cuts it short.
    EXPECT_EQ(panel_height(false, 2000, 0, 200, 0, 0), 200);
    set_ui_scale(2);
    // The floor of 600 grows with the scale to 1200, which is still under four fifths of 2000.
    EXPECT_EQ(panel_width(2000, 100, 0, 0, 0), 1200);
    set_ui_scale(old_scale);
}

}  // namespace
