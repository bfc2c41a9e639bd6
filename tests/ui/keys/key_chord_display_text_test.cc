/*
 * Checks the text shown to the user for a sequence of key chords. Each case gives chords as key
 * code, modifier bits and character, and the joined text expected for them; a sequence with any
 * chord that cannot be shown must come out empty.
 */
#include "ui/keys/key_chord_display_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/interfaces/key_codes.h"

namespace {

using namespace key_modifier;

// The buffer starts with old text, so a case expecting "" also proves that the function clears it.
std::string display(std::vector<key_chord> const& keys) {
    string_buffer out;
    out = "stale";
    return key_chord_display_text(keys.data(), keys.size(), &out).str();
}

TEST(key_chord_display_text, formats_chords) {
    // Modifiers appear in a fixed order, Super, Ctrl, Alt, AltGr, Shift, however the bits were
    // combined. With a key code of 0 the character is shown instead.
    struct {
        std::vector<key_chord> keys;
        char const* text;
    } const cases[] = {
        {{{'p', ctrl | shift, 0}}, "Ctrl+Shift+P"},
        {{{key_codes::pause, ctrl, 0}}, "Ctrl+Break"},
        {{{key_codes::pause, 0, 0}}, "Pause"},
        {{{'x', shift | altgr | alt | ctrl | super, 0}}, "Super+Ctrl+Alt+AltGr+Shift+X"},
        {{{key_codes::keypad_enter, 0, 0}}, "Keypad Enter"},
        {{{key_codes::function_key(5), alt, 0}}, "Alt+F5"},
        {{{key_codes::context_menu, 0, 0}}, "Context Menu"},
        {{{key_codes::space, 0, 0}}, "Space"},
        {{{0, 0, ' '}}, "Space"},
        {{{0, shift, 0xE9}}, "Shift+\xC3\xA9"},
        {{{'k', ctrl, 0}, {'b', ctrl, 0}}, "Ctrl+K, Ctrl+B"},
        // A name with a character beside it is shown as it is spelled.
        {{{key_codes::pageup, 0, 'x'}}, "pageup"},
        // Nothing to show for one key: nothing at all.
        {{{'k', ctrl, 0}, {key_codes::select, 0, 0}}, ""},
        {{{key_codes::special + 0x0A, ctrl, 0}}, ""},
        {{{0, ctrl, 0}}, ""},
        {{}, ""},
    };
    for (auto const& c : cases) EXPECT_EQ(display(c.keys), c.text) << c.text;
}

}  // namespace
