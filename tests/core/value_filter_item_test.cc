/*
 * Checks that make_value_filter_item hands the label class on as the same pointer and builds the
 * same entry as make_filter_entry does from the same text and fold flag.
 */
#include "core/value_filter_item.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_arena.h"

namespace {

// The entry's contents, which must not depend on the arena they were put in.
std::string contents(filter_entry const& e) {
    // match_length counts characters, not bytes: a wide entry takes four bytes for each, so 3
    // characters are read as 12 bytes, while its weights stay at one byte per character.
    unsigned long const element = e.flags & filter_entry::wide ? 4 : 1;
    return std::string(e.text, e.text_length) + '|' +
           std::string(static_cast<char const*>(e.match), e.match_length * element) + '|' +
           std::string(reinterpret_cast<char const*>(e.weights), e.match_length) + '|' + std::to_string(e.flags);
}

TEST(make_value_filter_item, the_entry_of_the_text_and_the_label_class) {
    struct item_case {
        char const* text;
        char const* label_class;
        bool fold;
    };
    item_case const cases[] = {
        {"Preferences: Settings", nullptr, true},
        {"Preferences: Settings", "kind_label extra", false},
        {"\xc3\x89" "diter \\ tout", nullptr, true},
        {"", "quick_panel_label", true},
    };
    for (auto const& c : cases) {
        memory_arena arena;
        value_filter_item const item = make_value_filter_item(c.text, &arena, c.label_class, c.fold);
        // Both sides are char const*, so this compares addresses, which also covers the null case.
        EXPECT_EQ(item.label_class, c.label_class);
        memory_arena other;
        EXPECT_EQ(contents(item.entry), contents(make_filter_entry(c.text, &other, c.fold))) << c.text;
    }
}

}  // namespace
