/*
 * Checks the conversion between key codes and their names in both directions. name_of turns a code
 * into text through key_name, and key_code reads the text back. A table of pairs covers
 * characters, keypad, function and other special keys. A sweep over the special range then catches
 * names given twice or not read back. Codes with no name and characters that cannot be encoded
 * have fixed texts of their own.
 */
#include "ui/keys/key_name.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/interfaces/key_codes.h"

namespace {

// The std::string is built before buffer goes out of scope, so a result that points into buffer is
// copied in time.
std::string name_of(int32_t code) {
    char buffer[8];
    return key_name(code, buffer);
}

TEST(key_name, names_codes_both_ways) {
    struct {
        int32_t code;
        char const* name;
    } const cases[] = {
        {'a', "a"},
        {'1', "1"},
        {0xE9, "\xC3\xA9"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {key_codes::backspace, "backspace"},
        {key_codes::clear, "clear"},
        {key_codes::delete_key, "delete"},
        {key_codes::keypad(7), "keypad7"},
        {key_codes::keypad_equals, "keypad_equals"},
        {key_codes::pagedown, "pagedown"},
        {key_codes::function_key(1), "f1"},
        {key_codes::function_key(24), "f24"},
        {key_codes::sysreq, "sysreq"},
        {key_codes::context_menu, "context_menu"},
        {key_codes::browser_home, "browser_home"},
        {key_codes::reload, "reload"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(name_of(c.code), c.name) << std::hex << c.code;
        EXPECT_EQ(key_code(c.name), c.code) << c.name;
    }
}

TEST(key_name, codes_without_a_name_are_unknown) {
    // Besides 0 and -1, the list holds gaps inside the special range, so a name added to one of
    // them fails here.
    for (int32_t code : {0, key_codes::special, key_codes::special + 0x0A, key_codes::special + 0x13A,
                         key_codes::select, key_codes::special + 0x15C, -1})
        EXPECT_EQ(name_of(code), "unknown") << std::hex << code;
}

TEST(key_name, characters_the_encoder_refuses_are_invalid) {
    EXPECT_EQ(name_of(0xD800), "<invalid char>");
    EXPECT_EQ(name_of(0x110000), "<invalid char>");
}

TEST(key_name, every_special_name_is_distinct_and_reads_back) {
    std::set<std::string> names;
    for (int32_t n = 0; n < 0x200; ++n) {
        int32_t const code = key_codes::special + n;
        std::string const name = name_of(code);
        if (name == "unknown") continue;
        // insert gives false in second for a name already in the set, which is how two codes
        // sharing a name show up.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(key_code(name.c_str()), code) << name;
    }
    // Pins the number of named codes in the range, so adding or removing a name there means
    // changing this count.
    EXPECT_EQ(names.size(), 86u);
}

// These names are checked only from name to code. "break" is a second name for pause, and D1 81 is
// the UTF-8 form of 0x441. Among the refused ones, C3 is a lead byte with nothing after it and FF
// never occurs in UTF-8.
TEST(key_name, extra_names_and_single_characters_are_read) {
    struct {
        char const* name;
        int32_t code;
    } const cases[] = {
        {"comma", ','},          {"period", '.'},      {"back_slash", '\\'}, {"forward_slash", '/'},
        {"semicolon", ';'},      {"quote", '\''},      {"backquote", '`'},   {"plus", '+'},
        {"minus", '-'},          {"equals", '='},      {"left_bracket", '['}, {"right_bracket", ']'},
        {"break", key_codes::pause}, {"\xD1\x81", 0x441}, {"Z", 'Z'},
        // Names are exact: no other spelling, and more than one character
        // is no key.
        {"Enter", 0},            {"F1", 0},            {"page_up", 0},       {"ab", 0},
        {"", 0},                 {"\xC3", 0},          {"\xFF", 0},          {"\xC3\xA9x", 0},
    };
    for (auto const& c : cases) EXPECT_EQ(key_code(c.name), c.code) << c.name;
}

}  // namespace
