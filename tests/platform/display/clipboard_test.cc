// The clipboard and the primary selection of a probe window, with xclip and
// xsel as the other programs on the display.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

using test_support::child_process;
using test_support::display_rig;

#define REQUIRE_PEERS(rig)                                                                             \
    do {                                                                                               \
        if (!(rig).error().empty()) GTEST_SKIP() << (rig).error();                                     \
        for (char const* program : {"xdotool", "xclip", "xsel"})                                       \
            if (test_support::find_program(program).empty()) GTEST_SKIP() << program << " is not installed"; \
    } while (false)

// A probe window whose commands run on F1, F2, ...
class clipboard_window {
public:
    clipboard_window(display_rig const& rig, std::vector<std::string> const& commands)
        : rig(rig), probe(arguments(commands), rig.environment()) {
        EXPECT_TRUE(probe.wait_for_output("focus_in\n", 20000)) << probe.out() << probe.err();
    }
    ~clipboard_window() {
        rig.run({"xdotool", "key", "Escape"});
        probe.finish(20000);
    }
    // Runs command n and waits for the line it prints.
    void run(int n, std::string const& line) {
        EXPECT_EQ(rig.run({"xdotool", "key", "F" + std::to_string(n)}), 0);
        EXPECT_TRUE(probe.wait_for_output(line + "\n", 10000)) << "no \"" << line << "\" in:\n" << probe.out();
    }
    bool printed(std::string const& line) { return probe.wait_for_output(line + "\n", 10000); }
    std::string const& out() const { return probe.out(); }

private:
    static std::vector<std::string> arguments(std::vector<std::string> const& commands) {
        std::vector<std::string> argv = {PX_WINDOW_PROBE, "0", "0", "Clipboard"};
        for (auto const& command : commands) {
            argv.push_back("do");
            for (std::size_t at = 0; at <= command.size();) {
                std::size_t const end = std::min(command.find('|', at), command.size());
                argv.push_back(command.substr(at, end - at));
                at = end + 1;
            }
        }
        return argv;
    }
    display_rig const& rig;
    child_process probe;
};

std::string read_selection(display_rig const& rig, char const* selection, char const* target) {
    std::string out;
    EXPECT_EQ(rig.run({"xclip", "-selection", selection, "-o", "-t", target}, &out), 0) << out;
    return out;
}

// Another program takes the selection with this text (xsel forks and keeps
// serving it).
void other_program_copies(display_rig const& rig, char const* selection_flag, std::string const& text) {
    std::string const script = "printf '%s' '" + text + "' | xsel " + selection_flag + " --input";
    EXPECT_EQ(rig.run({"sh", "-c", script}), 0);
}

std::string const text_with_accents = "caf\xC3\xA9 \xF0\x9F\x98\x80";

TEST(clipboard, other_programs_read_the_text_in_the_targets_they_ask_for) {
    display_rig rig;
    REQUIRE_PEERS(rig);
    clipboard_window window(rig, {"set|0|" + text_with_accents + "|text/html|K|D"});
    window.run(1, "set");
    EXPECT_EQ(read_selection(rig, "clipboard", "UTF8_STRING"), text_with_accents);
    // Latin-1 for STRING: é is the one byte 0xE9 (the emoji has no Latin-1
    // form, GTK leaves it out).
    std::string const latin1 = read_selection(rig, "clipboard", "STRING");
    EXPECT_EQ(latin1.substr(0, 5), "caf\xE9 ");
    EXPECT_EQ(read_selection(rig, "clipboard", "text/html"), text_with_accents);
    std::string xsel_out;
    EXPECT_EQ(rig.run({"xsel", "--clipboard", "--output"}, &xsel_out), 0);
    EXPECT_EQ(xsel_out, text_with_accents);
}

TEST(clipboard, text_from_another_program_is_read_back) {
    display_rig rig;
    REQUIRE_PEERS(rig);
    clipboard_window window(rig, {"get|0|", "get|1|"});
    other_program_copies(rig, "--clipboard", text_with_accents);
    window.run(1, "got 0 [" + text_with_accents + "] []");
    other_program_copies(rig, "--primary", "first line");
    window.run(2, "got 1 [first line] []");
}

TEST(clipboard, the_extra_record_follows_the_key_and_the_text) {
    display_rig rig;
    REQUIRE_PEERS(rig);
    clipboard_window window(rig, {"set|0|abc||K|D", "get|0|K", "get|0|J", "get|0|K", "get|0|K", "set|0|abc||K|D",
                                  "set|1|abc|||", "get|0|K", "get|2|K"});
    window.run(1, "set");
    window.run(2, "got 0 [abc] [D]");
    window.run(3, "got 0 [abc] []");
    // Another program copies the same text: still the same extra data.
    other_program_copies(rig, "--clipboard", "abc");
    window.run(4, "got 0 [abc] [D]");
    other_program_copies(rig, "--clipboard", "xyz");
    window.run(5, "got 0 [xyz] []");
    // Writing the primary selection forgets the record.
    window.run(6, "set");
    window.run(7, "set");
    window.run(8, "got 0 [abc] []");
    window.run(9, "refused");
}

TEST(clipboard, the_primary_selection_is_served_lazily_by_its_owner) {
    display_rig rig;
    REQUIRE_PEERS(rig);
    clipboard_window window(rig, {"claim", "claim", "get|2|"});
    window.run(1, "claimed");
    EXPECT_EQ(window.out().find("asked"), std::string::npos) << window.out();
    EXPECT_EQ(read_selection(rig, "primary", "UTF8_STRING"), "primary \xC3\xA9");
    EXPECT_TRUE(window.printed("asked")) << window.out();
    // The same owner again: no second claim.
    EXPECT_EQ(rig.run({"xdotool", "key", "F2"}), 0);
    // The refused read of command 3 marks the end of command 2's output.
    window.run(3, "refused");
    EXPECT_EQ(window.out().find("claimed\n"), window.out().rfind("claimed\n")) << window.out();
    other_program_copies(rig, "--primary", "taken");
    EXPECT_TRUE(window.printed("lost")) << window.out();
    EXPECT_EQ(read_selection(rig, "primary", "UTF8_STRING"), "taken");
}

}  // namespace
