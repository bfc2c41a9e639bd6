// Completion rows: the match text kept as typed, the plain weights with the
// first-character bonus, the exact flag and the bonus byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "core/memory_arena.h"

namespace {

std::vector<int> weights_of(filter_entry const& entry) {
    return std::vector<int>(entry.weights, entry.weights + entry.match_length);
}

TEST(completion_filter_entry, weights) {
    struct weights_case {
        char const* text;
        bool prefix_bonus;
        std::vector<int> expected;
    };
    // "print": one word start, weights rising along the word, the last
    // element ending the word; the first element gains 50 (clamped) or 10.
    // "foo.bar": the 'b' after the dot counts -40; "a/b": '/' is an ordinary
    // element in names, unlike in paths.
    weights_case const cases[] = {
        {"print", true, {-128, 2, 3, 4, 4}},
        {"print", false, {-94, 2, 3, 4, 4}},
        {"foo.bar", false, {-93, 3, 3, 5, -35, 6, 6}},
        {"a/b", false, {-95, 2, 2}},
        {"getX", false, {-93, 3, 3, -81}},
        {"", true, {}},
    };
    for (auto const& c : cases) {
        memory_arena arena;
        filter_entry const entry = make_filter_entry(c.text, c.text, false, 0, c.prefix_bonus, &arena);
        EXPECT_EQ(weights_of(entry), c.expected) << c.text;
    }
}

TEST(completion_filter_entry, match_text_is_kept_as_typed) {
    memory_arena arena;
    filter_entry const entry = make_filter_entry("Shown", "Some\tText", true, 40, false, &arena);
    EXPECT_EQ(std::string(entry.text, entry.text_length), "Shown");
    EXPECT_EQ(std::string(static_cast<char const*>(entry.match), entry.match_length), "Some\tText");
    EXPECT_EQ(entry.flags, filter_entry::exact);
    EXPECT_EQ(entry.bonus, 40);
}

TEST(completion_filter_entry, wide_text_and_limits) {
    memory_arena arena;
    filter_entry const wide = make_filter_entry("caf\xc3\xa9", "caf\xc3\xa9", false, 500, false, &arena);
    EXPECT_EQ(wide.flags, filter_entry::wide);
    EXPECT_EQ(wide.match_length, 4);
    EXPECT_EQ(static_cast<char32_t const*>(wide.match)[3], U'\u00e9');
    EXPECT_EQ(wide.bonus, 128);
    EXPECT_EQ(make_filter_entry("a", "a", false, -3, false, &arena).bonus, 0);

    std::string const long_text(70000, 'x');
    filter_entry const cut = make_filter_entry(long_text, long_text, false, 0, false, &arena);
    EXPECT_EQ(cut.text_length, 65535);
    EXPECT_EQ(cut.match_length, 65535);
}

}  // namespace
