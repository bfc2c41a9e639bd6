// The text shown for a binding: its key strings as menus spell them, and
// nothing for a binding that any character triggers.

#include "ui/bindings/key_binding_display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/bindings/parse_key_bindings.h"

namespace {

key_binding parsed(std::vector<char const*> const& keys) {
    key_binding b;
    for (char const* k : keys) {
        key_spec spec;
        EXPECT_TRUE(parse_key_string(substring(k), &spec)) << k;
        b.keys.push_back(spec);
    }
    return b;
}

TEST(key_binding_display_text, spells_each_key_of_the_sequence) {
    struct {
        std::vector<char const*> keys;
        char const* text;
    } const cases[] = {
        {{"ctrl+shift+p"}, "Ctrl+Shift+P"},
        {{"ctrl+k", "ctrl+b"}, "Ctrl+K, Ctrl+B"},
        {{"alt+f5"}, "Alt+F5"},
    };
    for (auto const& c : cases) EXPECT_EQ(key_binding_display_text(parsed(c.keys)), c.text) << c.text;
}

TEST(key_binding_display_text, a_key_for_any_character_shows_nothing) {
    key_binding b = parsed({"ctrl+k"});
    b.keys.push_back({0, 0, -1});
    EXPECT_EQ(key_binding_display_text(b), "");
}

}  // namespace
