/*
 * Gives each distinct text a small integer id, counted up from 0 in order of arrival, and checks
 * the way back from id to text. The 16-bit and 32-bit calls work on the same entries and differ in
 * the range of ids they can express; a missing text or a refused insertion comes back as no_id16
 * or no_id32. Entries are either copied in by interning or registered from static data, and later
 * lookups treat both alike.
 */
#include "core/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(string_table, equal_texts_share_one_id) {
    string_table table;
    std::string first = "source.python", second = "source.python";
    uint16_t id = table.intern16(first);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(table.intern16(second), id);
    EXPECT_EQ(table.intern16("text.plain"), 1);
    EXPECT_EQ(table.find16(substring("source.python")), id);
    EXPECT_EQ(table.size(), 2u);
    // The table keeps its own copy.
    first.assign(first.size(), '#');
    EXPECT_EQ(table.string16(id), substring("source.python"));
}

TEST(string_table, absent_texts_and_ids) {
    string_table table;
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find16(substring("never")), string_table::no_id16);
    EXPECT_EQ(table.find32(substring("never")), string_table::no_id32);
    // The "no id" values may be passed back in and yield an empty text, so a failed lookup needs
    // no check before this call.
    EXPECT_TRUE(table.string16(string_table::no_id16).empty());
    EXPECT_TRUE(table.string32(string_table::no_id32).empty());
    table.intern32("a");
    // One entry means id 0 is the only one in use; id 1 is the first past the end.
    EXPECT_EQ(table.entry16(1), nullptr);
    EXPECT_EQ(table.entry32(0)->text(), substring("a"));
    // valid16 and valid32 return an id in use unchanged and turn others into the "no id" value.
    EXPECT_EQ(table.valid16(0), 0);
    EXPECT_EQ(table.valid16(1), string_table::no_id16);
    EXPECT_EQ(table.valid32(7), string_table::no_id32);
    EXPECT_EQ(table.find16(substring("never")), string_table::no_id16);  // finding adds nothing
    EXPECT_EQ(table.size(), 1u);
}

TEST(string_table, empty_text_is_an_ordinary_entry) {
    string_table table;
    table.intern16("x");
    uint16_t id = table.intern16(substring());
    EXPECT_EQ(id, 1);
    EXPECT_EQ(table.intern16(""), id);
    EXPECT_EQ(table.entry16(id)->length, 0u);
    EXPECT_TRUE(table.string16(id).empty());
}

TEST(string_table, ids_stay_stable_as_the_table_grows) {
    string_table table;
    std::vector<std::string> texts;
    // The factor spreads the numbers out but keeps them distinct, so text i must get id i.
    for (int i = 0; i < 5000; ++i) texts.push_back("name." + std::to_string(i * 7919));
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(table.intern32(texts[i]), i);
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(table.find32(texts[i]), i);
        ASSERT_EQ(table.string32(static_cast<uint32_t>(i)), substring(texts[i]));
        ASSERT_EQ(table.entry32(static_cast<uint32_t>(i))->id, i);
    }
}

TEST(string_table, full_16_bit_table_refuses_new_texts_only) {
    string_table table;
    table.reserve(65535);
    // Fills ids 0 to 65534, the whole range the 16-bit calls hand out. Texts already present are
    // still found afterwards; only new ones are refused.
    for (uint32_t i = 0; i < 65535; ++i) ASSERT_EQ(table.intern16(std::to_string(i)), i);
    EXPECT_EQ(table.size(), 65535u);
    EXPECT_EQ(table.intern16("one more"), string_table::no_id16);
    EXPECT_EQ(table.size(), 65535u);
    EXPECT_EQ(table.find16(substring("one more")), string_table::no_id16);
    EXPECT_EQ(table.intern16("0"), 0);
    EXPECT_EQ(table.intern16("65534"), 65534);
    EXPECT_EQ(table.string16(65534), substring("65534"));
    // The 32-bit form has room left; its ids beyond 0xFFFE have no 16-bit name.
    uint32_t big = table.intern32("one more");
    EXPECT_EQ(big, 65535u);
    // The text is present under id 65535, yet the 16-bit lookup must report it as absent instead
    // of returning a cut-off id.
    EXPECT_EQ(table.find16(substring("one more")), string_table::no_id16);
    EXPECT_EQ(table.find32(substring("one more")), big);
}

// Entries kept in static data: a header with the bytes right behind it.
struct static_name {
    string_table_entry entry;
    char bytes[8];
};

TEST(string_table, registers_predefined_entries) {
    // Each header gives the id and then the length. The ids run 0, 1, 2 in the order of insertion,
    // matching the position each entry takes in the table.
    static static_name const names[] = {{{0, 4}, "name"}, {{1, 5}, "value"}, {{2, 5}, "scope"}};
    string_table table;
    for (auto const& n : names) EXPECT_EQ(table.insert16(&n.entry), n.entry.id);
    EXPECT_EQ(table.insert16(&names[1].entry), 1);  // the same entry again
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.intern16("value"), 1);
    // The table refers to the registered entry itself and makes no copy, hence the static storage.
    EXPECT_EQ(table.entry16(2), &names[2].entry);
    // Interning continues after the registered ids: three entries are present, so the next id is
    // 3.
    EXPECT_EQ(table.intern16("settings"), 3);
}

TEST(string_table, full_table_refuses_predefined_entries) {
    string_table table;
    for (uint32_t i = 0; i < 65535; ++i) table.intern16(std::to_string(i));
    static static_name const late = {{65535, 4}, "late"};
    // Id 65535 is the next free position but lies outside the 16-bit range, so the entry is
    // refused and stays unfindable.
    EXPECT_EQ(table.insert16(&late.entry), string_table::no_id16);
    EXPECT_EQ(table.find16(substring("late")), string_table::no_id16);
}

TEST(string_table, clear_forgets_every_text) {
    string_table table;
    table.intern16("a");
    table.intern16("b");
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find16(substring("a")), string_table::no_id16);
    // Numbering starts again: "b" had id 1 before the clear and now gets 0.
    EXPECT_EQ(table.intern16("b"), 0);
}

}  // namespace
