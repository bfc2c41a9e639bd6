// Keys typed with xdotool (XTEST) into a native window of the probe, read
// back as the events its handler receives.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

using test_support::child_process;
using test_support::display_rig;

#define REQUIRE_RIG(rig)                                                                                   \
    do {                                                                                                   \
        if (!(rig).error().empty()) GTEST_SKIP() << (rig).error();                                         \
        if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";     \
    } while (false)

// Starts the probe's window, types the keys once it has the focus, then
// Escape, which closes it; returns the probe's output.
std::string type_into_window(display_rig const& rig, std::vector<std::string> const& keys,
                             test_support::environment_changes extra = {}) {
    test_support::environment_changes changes = rig.environment();
    changes.insert(changes.end(), extra.begin(), extra.end());
    child_process probe({PX_WINDOW_PROBE, "0", "0", "keys"}, changes);
    EXPECT_TRUE(probe.started());
    EXPECT_TRUE(probe.wait_for_output("focus_in\n", 20000)) << probe.out() << probe.err();
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    argv.push_back("Escape");
    std::string output;
    EXPECT_EQ(rig.run(argv, &output), 0) << output;
    EXPECT_EQ(probe.finish(20000), 0) << probe.err();
    return probe.out();
}

// The lines appear in this order (others may come between).
void expect_lines_in_order(std::string const& out, std::vector<std::string> const& lines) {
    std::size_t at = 0;
    for (auto const& line : lines) {
        std::size_t const found = out.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" after offset " << at << " in:\n" << out;
        at = found + line.size();
    }
}

TEST(window_keys, chords_and_special_keys_give_their_key_codes) {
    display_rig rig;
    REQUIRE_RIG(rig);
    ASSERT_EQ(rig.run({"setxkbmap", "us"}), 0);
    std::string const out = type_into_window(rig, {"ctrl+shift+p", "shift+1", "F5", "KP_Enter", "Menu", "Select"});
    expect_lines_in_order(out, {
                                   // Control_L pressed: ctrl, without its own bit.
                                   "key press 0x80000136 0x0",
                                   "key press 0x80000137 0x40",
                                   "key press 0x70 0x60",
                                   // Shift released while ctrl is held.
                                   "key release 0x80000137 0x40",
                                   "key release 0x80000136 0x0",
                                   // shift+1: the key 1 with shift, "!" as a character.
                                   "key press 0x31 0x20",
                                   "character 0x21",
                                   "key press 0x8000011e 0x0",
                                   "key press 0x8000010f 0x0",
                                   "key press 0x80000140 0x0",
                                   "key press 0x8000015b 0x0",
                                   "key press 0x8000001b 0x0",
                                   "closed",
                               });
    // Released, Control_L reports ctrl with the ctrl bit cleared.
    EXPECT_EQ(out.find("key release 0x80000136 0x40\n"), std::string::npos) << out;
}

TEST(window_keys, a_cyrillic_layout_reports_the_latin_key_unless_translation_is_off) {
    display_rig rig;
    REQUIRE_RIG(rig);
    if (test_support::find_program("setxkbmap").empty()) GTEST_SKIP() << "setxkbmap is not installed";
    // The Russian group first, so it is the active one; US is the other.
    ASSERT_EQ(rig.run({"setxkbmap", "-layout", "ru,us"}), 0);
    expect_lines_in_order(type_into_window(rig, {"Cyrillic_es"}), {"key press 0x63 0x0", "character 0x441"});
    expect_lines_in_order(type_into_window(rig, {"Cyrillic_es"}, {"CORVANE_PROBE_KEY_TRANSLATION=off"}),
                          {"key press 0x441 0x0", "character 0x441"});
}

TEST(window_keys, typed_text_arrives_as_character_events) {
    display_rig rig;
    REQUIRE_RIG(rig);
    ASSERT_EQ(rig.run({"setxkbmap", "us"}), 0);
    test_support::environment_changes changes = rig.environment();
    child_process probe({PX_WINDOW_PROBE, "0", "0", "typing"}, changes);
    ASSERT_TRUE(probe.wait_for_output("focus_in\n", 20000)) << probe.err();
    std::string output;
    EXPECT_EQ(rig.run({"xdotool", "type", "--delay", "60", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}, &output), 0)
        << output;
    EXPECT_EQ(rig.run({"xdotool", "key", "Escape"}), 0);
    EXPECT_EQ(probe.finish(20000), 0) << probe.err();
    expect_lines_in_order(probe.out(),
                          {"character 0x61", "character 0xe9", "character 0x20ac", "character 0x1f600", "closed"});
}

}  // namespace
