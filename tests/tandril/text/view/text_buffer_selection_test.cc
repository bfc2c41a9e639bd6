// What the views call on a view selection: the cache of the selected word's
// occurrences against a whole-text word search, the highlight listeners,
// selecting a snippet field and the undo-merge break of editing access.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"

namespace {

using regions = std::vector<SelectionRegion>;

// A buffer with one view selection for each test. No text exists until make is called, and a
// second call replaces both the buffer and its selection.
struct view_selection : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    void make(std::u32string const& text) {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, text, true, true);
        selection = buffer->create_selection();
    }
    // Declared before the buffer that points to it, so it is destroyed after it.
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferSelection> selection;
};

// Covers just the characters these tests use: the texts hold no capitals, for which it would
// differ from the word boundary of the pattern.
bool is_word(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_'; }

// Every whole-word occurrence of `word` in the text touching `within`.
regions word_matches(std::u32string const& text, std::u32string const& word, SelectionRegion within) {
    regions found;
    // The scan goes on one character after each hit, so one that fails the boundary test can't
    // hide a later one. In "afoo" the hit fails at its start, in "food" and "foo_1" at its end.
    for (size_t at = text.find(word); at != std::u32string::npos; at = text.find(word, at + 1)) {
        size_t const end = at + word.size();
        bool const starts = at == 0 || !is_word(text[at - 1]);
        bool const ends = end == text.size() || !is_word(text[end]);
        SelectionRegion const match(static_cast<int64_t>(at), static_cast<int64_t>(end));
        if (starts && ends && match.touches(within)) found.push_back(match);
    }
    return found;
}

TEST_F(view_selection, occurrences_are_the_word_matches_of_the_searched_text) {
    // Most of the words contain "foo" without being it, so a plain text search would find too
    // much.
    std::u32string const words[] = {U"foo", U"food", U"afoo", U"bar", U"x", U"foo_1"};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::u32string text;
        // One separator follows every word, so two words never run together into a new one.
        for (int i = 0; i < 120; ++i) text += words[rng() % std::size(words)] + (rng() % 4 ? U" " : U"\n");
        make(text);
        selection->set_occurrence_pattern(U"\\bfoo\\b");
        int64_t const size = buffer->size();
        for (int step = 0; step < 25; ++step) {
            int64_t const a = std::uniform_int_distribution<int64_t>(0, size)(rng);
            SelectionRegion const visible(a, std::min(size, a + std::uniform_int_distribution<int64_t>(0, 60)(rng)));
            // Worked out before the call, because find_occurrences changes the searched range.
            bool const continues = visible.intersects(selection->occurrences_searched);
            // A visible range that meets the searched one extends it, otherwise the search starts
            // afresh. After 100..140, showing 130..180 gives 100..180, while showing 300..350
            // gives just 300..350.
            SelectionRegion const expected_cover =
                continues ? selection->occurrences_searched.cover(visible) : visible;
            result<SelectionSet> got = selection->find_occurrences(visible);
            ASSERT_TRUE(got);
            EXPECT_EQ(selection->occurrences_searched.begin(), expected_cover.begin()) << "step " << step;
            EXPECT_EQ(selection->occurrences_searched.end(), expected_cover.end()) << "step " << step;
            // The result covers the whole searched range, not only the part now visible.
            EXPECT_EQ(got->regions(), word_matches(text, U"foo", expected_cover)) << "step " << step;
            EXPECT_FALSE(selection->occurrences_dirty);
        }
    }
}

TEST_F(view_selection, a_word_cut_at_the_widened_edge_is_no_occurrence) {
    // The search reaches the pattern's 7 characters past the visible text,
    // to the end of "foo" in "food".
    make(U"foo xx food foo");
    selection->set_occurrence_pattern(U"\\bfoo\\b");
    // The word "food" is at 7..11, and the first search reads up to 10. Cut there, its "foo" looks
    // like a whole word, and the match 7..10 must not remain in the cache when the second call
    // widens the range.
    ASSERT_TRUE(selection->find_occurrences(SelectionRegion(0, 3)));
    result<SelectionSet> got = selection->find_occurrences(SelectionRegion(0, 15));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->regions(), (regions{{0, 3}, {12, 15}}));
}

TEST_F(view_selection, edits_and_new_patterns_make_the_cache_search_again) {
    make(U"foo bar foo");
    selection->set_occurrence_pattern(U"\\bfoo\\b");
    EXPECT_EQ(selection->find_occurrences(SelectionRegion(0, 11))->regions(), (regions{{0, 3}, {8, 11}}));
    // The text is now "foo foo bar foo", so the last match moves from 8 to 12 and a new one
    // appears at 4.
    buffer->insert(4, U"foo ", true, true);
    EXPECT_TRUE(selection->occurrences_dirty);
    EXPECT_EQ(selection->find_occurrences(SelectionRegion(0, 15))->regions(), (regions{{0, 3}, {4, 7}, {12, 15}}));
    selection->set_occurrence_pattern(U"\\bbar\\b");
    EXPECT_EQ(selection->find_occurrences(SelectionRegion(0, 15))->regions(), (regions{{8, 11}}));
    // The same pattern again leaves the cache as it is.
    selection->set_occurrence_pattern(U"\\bbar\\b");
    EXPECT_FALSE(selection->occurrences_dirty);
    selection->set_occurrence_pattern(U"");
    // An empty pattern means nothing to look for, not an empty match at every position.
    EXPECT_TRUE(selection->find_occurrences(SelectionRegion(0, 15))->empty());
}

TEST_F(view_selection, a_failed_search_returns_its_error) {
    make(U"foo (bar");
    // The unclosed bracket is no valid pattern, although the same characters stand in the text.
    // The caller has to get an error it can tell from a search without matches.
    selection->set_occurrence_pattern(U"(bar");
    EXPECT_FALSE(selection->find_occurrences(SelectionRegion(0, 8)));
}

TEST_F(view_selection, highlight_listeners_are_called_until_their_owner_leaves) {
    make(U"abc");
    int first = 0, second = 0;
    // Listeners are known by the address of their owner, so the equal values don't matter.
    int const a = 0, b = 0;
    selection->add_highlight_listener(&a, [&] { ++first; });
    selection->add_highlight_listener(&b, [&] { ++second; });
    selection->add_highlight_listener(&a, [&] { ++first; });
    selection->notify_highlight_listeners();
    selection->remove_highlight_listener(&a);
    selection->notify_highlight_listeners();
    // One call from each of the two listeners of a in the first round and none in the second:
    // leaving removes both. Had one stayed, the count would be 3.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
}

TEST_F(view_selection, editing_access_opens_a_new_undo_group) {
    make(U"");
    for (bool edit_selection : {false, true}) {
        SCOPED_TRACE(edit_selection ? "edit_selection between" : "typing only");
        make(U"");
        buffer->begin_edit("insert");
        buffer->insert(0, U"a", true, true);
        buffer->end_edit(nullptr, true, false);
        // Falls between two edits of the same name, which would otherwise merge into one undo
        // step.
        if (edit_selection) selection->edit_selection() = SelectionSet(SelectionRegion(1, 1));
        buffer->begin_edit("insert");
        buffer->insert(1, U"b", true, true);
        buffer->end_edit(nullptr, true, false);
        buffer->undo(nullptr);
        // When merged, a single undo takes back both letters and leaves 0; after the break it
        // takes back only the "b" and leaves 1.
        EXPECT_EQ(buffer->size(), edit_selection ? 1 : 0);
    }
}

TEST_F(view_selection, selecting_the_current_field_selects_its_regions_and_mirrors) {
    make(U"abc def ghi");
    // The ids run on from the returned one in the order given here, not by position: the first two
    // pairs hold "abc" and "ghi", the last one "def".
    uint32_t const first = selection->edit_tracked_points().add({0, 3, 8, 11, 4, 7});
    SnippetFields& fields = selection->edit_snippet_fields();
    fields.set(0, {first, first + 1});
    // A second call for the same field adds a mirror and doesn't replace the first region.
    fields.set(0, {first + 2, first + 3});
    // The source is the pair at 0..3 and the target the pair at 4..7. Selecting the field resolves
    // these points to the positions checked below.
    fields.add_transform(0, snippet_transform{{first, first + 1}, {first + 4, first + 5},
                                              uregex::parse(U"(.*)", 0).value(), U"<$1>", 0});
    selection->select_current_field();
    EXPECT_EQ(selection->selection.regions(), (regions{{0, 3}, {8, 11}}));
    ASSERT_EQ(buffer->transform_count(), 1u);
    EXPECT_EQ(buffer->active_transforms()[0].source, SelectionRegion(0, 3));
    EXPECT_EQ(buffer->active_transforms()[0].target, SelectionRegion(4, 7));
    selection->clear_fields();
    // Clearing the fields has to take the transforms out of the buffer too, or it would go on
    // holding one for a snippet that has ended.
    EXPECT_EQ(buffer->transform_count(), 0u);
}

}  // namespace
