// The command palette's files: which elements become entries and how their
// command strings read, the platform rule, the order by caption, a file
// that does not parse, and a reload after a save.

#include "app/quick_panel/command_file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/syntax/completion_test_loader.h"

namespace {

using lines = std::vector<std::string>;

// Runs the main queue until the posted reads, and what they post, are in.
void drain() {
    // A task may post more work behind the marker, which the next round's marker then waits for.
    // Four rounds cover a chain of that depth; a longer one would need more.
    for (int round = 0; round < 4; ++round) {
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
    }
}

// Gives each entry as "caption = command" in the list's own order, so that one comparison covers
// order and content.
lines shown(command_file_list const& list) {
    lines out;
    for (command_file_entry const& e : list.entries()) out.push_back(e.caption.str() + " = " + e.command.str());
    return out;
}

// The rows fix three rules: names compare with case, so "linux" is dropped; a leading "!" keeps
// the entry unless exactly "Linux" follows; and a member that is not a string, such as 3 or an
// array, has no effect.
TEST(command_file_list, the_platform_member_keeps_linux_and_every_negated_other_name) {
    struct platform_case {
        char const* json;  // null: no member
        bool kept;
    } const cases[] = {
        {nullptr, true},    {R"("Linux")", true},  {R"("!Windows")", true}, {R"("!OSX")", true},
        {R"("!Linux")", false}, {R"("Windows")", false}, {R"("linux")", false}, {R"("!")", true},
        {"3", true},        {"null", true},        {R"(["Linux"])", true},
    };
    for (platform_case const& c : cases) {
        value const v = c.json ? test_support::json(c.json) : value();
        // A null pointer stands for an absent member, while the "null" row passes a pointer to a
        // JSON null; both keep the entry.
        EXPECT_EQ(command_entry_for_this_platform(c.json ? &v : nullptr), c.kept) << (c.json ? c.json : "absent");
    }
}

// Five entries survive: Word Wrap, Close, Save and Build from A, and Close from B. The other
// elements of A lack a usable caption or command or name another platform, and C's top level is an
// object, not an array. Arguments that are {} or null leave the bare command name.
TEST(command_file_list, elements_become_entries_sorted_by_caption_with_their_arguments) {
    completion_test::loader resources;
    resources.files["Packages/A/Default.corvane-commands"] = R"([
        // Comments and trailing commas are allowed.
        {"caption": "Word Wrap: Toggle", "command": "toggle_setting", "args": {"setting": "word_wrap"}},
        {"caption": "Close", "command": "close", "args": {}},
        {"caption": "Save", "command": "save", "args": null},
        {"caption": "Hidden", "command": "x", "platform": "Windows"},
        {"caption": "No command"},
        {"command": "no_caption"},
        {"caption": 3, "command": "numbered"},
        "not an object",
        {"caption": "Build", "command": "build", "extra": true},
    ])";
    resources.files["Packages/B/Other.corvane-commands"] = R"([{"caption": "Close", "command": "close_file"}])";
    resources.files["Packages/C/Object.corvane-commands"] = R"({"caption": "Top", "command": "top"})";
    command_file_list list(&resources);
    // Reading is posted to the main queue, so the list is still empty right after construction.
    EXPECT_TRUE(list.entries().empty());
    drain();
    lines const entries = shown(list);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0], "Build = build");
    // Equal captions sit together, in either order.
    EXPECT_TRUE((entries[1] == "Close = close" && entries[2] == "Close = close_file") ||
                (entries[1] == "Close = close_file" && entries[2] == "Close = close"));
    EXPECT_EQ(entries[3], "Save = save");
    EXPECT_EQ(entries[4], R"(Word Wrap: Toggle = toggle_setting {"setting": "word_wrap"})");
}

TEST(command_file_list, a_file_that_does_not_parse_is_logged_and_the_others_load) {
    test_support::log_lines log;
    completion_test::loader resources;
    resources.files["Packages/A/A.corvane-commands"] = R"([{"caption": "A", "command": "a"}])";
    // The comma after "B" is missing on the second line of the text, hence the ":2:" expected in
    // the message. The column after it is not checked.
    resources.files["Packages/B/B.corvane-commands"] = "[\n  {\"caption\": \"B\" \"command\": \"b\"}]";
    command_file_list list(&resources);
    drain();
    EXPECT_EQ(shown(list), lines{"A = a"});
    lines const reported = log.containing("Error loading commands");
    ASSERT_EQ(reported.size(), 1u);
    std::string const lead = "Error loading commands: Error trying to parse file: ";
    EXPECT_EQ(reported[0].substr(0, lead.size()), lead);
    EXPECT_NE(reported[0].find(" in Packages/B/B.corvane-commands:2:"), std::string::npos) << reported[0];
}

TEST(command_file_list, a_saved_command_file_reloads_the_list_and_other_files_do_not) {
    completion_test::loader resources;
    resources.files["Packages/A/A.corvane-commands"] = R"([{"caption": "A", "command": "a"}])";
    command_file_list list(&resources);
    drain();
    // Taken after the first load as the baseline: an unchanged count shows that a save started no
    // new search.
    int const searches = resources.searches;
    resources.save("Packages/A/Main.corvane-settings", "{}");
    drain();
    EXPECT_EQ(resources.searches, searches);
    // Both caption and command change, so the old and the new entry cannot be mistaken for each
    // other below.
    resources.save("Packages/A/A.corvane-commands", R"([{"caption": "A2", "command": "a2"}])");
    // The old entries stay until the new ones are in.
    EXPECT_EQ(shown(list), lines{"A = a"});
    drain();
    EXPECT_EQ(shown(list), lines{"A2 = a2"});
}

}  // namespace
