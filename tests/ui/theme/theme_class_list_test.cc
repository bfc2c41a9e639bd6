// Theme class lists from text: up to three names, spaces skipped after a
// name, a leading space giving an empty first name.

#include "ui/theme/theme_class_list.h"

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"

namespace {

// Parses short texts and checks the count, the ids and the joined text of each list, then compares
// and hashes whole lists. A fourth name is dropped, and runs of spaces after a name shrink to one
// separator.
TEST(ThemeClassList, parse_and_text_form) {
    struct parse_case {
        char const* text;
        std::vector<std::string> names;
        std::string joined;
    };
    // Two spaces give one empty name: the first ends it and the second is skipped. Its joined text
    // equals that of the empty list, so only the count tells them apart.
    std::vector<parse_case> const cases = {
        {"", {}, ""},
        {"one", {"one"}, "one"},
        {"one  two", {"one", "two"}, "one two"},
        {" one", {"", "one"}, " one"},
        {"a b c d", {"a", "b", "c"}, "a b c"},
        {"a   ", {"a"}, "a"},
        {"  ", {""}, ""},
    };
    for (parse_case const& k : cases) {
        theme_class_list const list = theme_class_list::parse(k.text);
        ASSERT_EQ(list.count, k.names.size()) << '"' << k.text << '"';
        for (std::size_t i = 0; i < k.names.size(); ++i) EXPECT_EQ(class_name(list.ids[i]).str(), k.names[i]);
        // Unused slots must hold no_name_id, so that equal lists agree in every slot.
        for (std::size_t i = k.names.size(); i < 3; ++i) EXPECT_EQ(list.ids[i], no_name_id);
        EXPECT_EQ(list.to_string(), k.joined);
    }
}

TEST(ThemeClassList, lists_compare_and_hash_as_a_whole) {
    theme_class_list const ab = theme_class_list::parse("a b");
    EXPECT_EQ(ab, theme_class_list::parse("a  b"));
    EXPECT_FALSE(ab == theme_class_list::parse("b a"));
    EXPECT_FALSE(ab == theme_class_list::parse("a"));
    // Equal lists must hash alike to work as keys in hash tables.
    EXPECT_EQ(theme_class_list_hash()(ab), theme_class_list_hash()(theme_class_list::parse("a b")));
}

}  // namespace
