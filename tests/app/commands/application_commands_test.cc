// The application's own commands over a headless window list: the font
// size steps, the user setting written only into a plain file name of the
// user's package, the recent lists, new windows, and URLs handed to the
// desktop.

#include "app/commands/application_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/commands/font_size_steps.h"
#include "app/windows/application_window_list.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "platform/desktop_integration/uris.h"
#include "tests/app/commands/application_commands_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/commands/command.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"

namespace {

// Two tests call plain functions directly. The others go through the fixture, whose SetUp builds
// the window list and registers the commands; each command is then looked up with named() and run
// with arguments parsed from JSON text. Results are read back from state shared with the commands:
// the settings object, the bytes kept in resources.files, the recent lists and the list of
// windows. The chain test adds two recording commands of its own to the same list, so that order
// and arguments can be compared as text.
TEST(font_size_steps, sizes_step_by_one_two_and_four_within_eight_and_128) {
    struct {
        // A step depends on the direction at the edges: 24 grows by two to 26 but shrinks by one
        // to 23, and 36 grows by four to 40 but shrinks by two to 34. Each direction is held only
        // to its own limit: 5 made smaller becomes 8 yet still grows to 6, and 200 made larger
        // becomes 128 yet still shrinks to 196.
        double size, larger, smaller;
    } const cases[] = {
        {5, 6, 8},     {8, 9, 8},     {9, 10, 8},     {10, 11, 9},    {23, 24, 22},   {24, 26, 23},
        {25, 27, 24},  {26, 28, 24},  {35, 37, 33},   {36, 40, 34},   {39, 43, 37},   {40, 44, 36},
        {123, 127, 119}, {124, 128, 120}, {200, 128, 196},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(larger_font_size(c.size), c.larger) << c.size;
        EXPECT_EQ(smaller_font_size(c.size), c.smaller) << c.size;
    }
}

TEST(user_settings_file_name, only_a_plain_name_in_the_users_package) {
    // "..x" is accepted although it begins with two dots, so the check may not simply refuse that
    // prefix; what it refuses is the whole names "." and "..", the empty name and names with a
    // slash.
    for (char const* plain : {"Preferences.corvane-settings", "Python.corvane-settings", "..x"})
        EXPECT_TRUE(is_user_settings_file_name(plain)) << plain;
    for (char const* refused : {"", ".", "..", "../x", "a/b", "/etc/passwd", "x/../../y"})
        EXPECT_FALSE(is_user_settings_file_name(refused)) << refused;
}

class application_commands_threads : public window_test::application_commands_fixture {
protected:
    // Gives an empty string for a file never written, so a search in it finds nothing and the test
    // fails cleanly instead of reading past the end of the map.
    std::string user_file(char const* name) {
        auto found = resources.files.find(std::string("Packages/User/") + name);
        return found == resources.files.end() ? std::string() : found->second.bytes;
    }

};

TEST_F(application_commands_threads, font_size_commands_step_and_reset_the_users_preferences) {
    command& larger = named("increase_font_size");
    command& smaller = named("decrease_font_size");
    command& reset = named("reset_font_size");
    // Loaded before the first run and never reloaded, so the commands must change this same object
    // for the new size to show here.
    SP<settings> prefs = settings_files->load_settings("Preferences.corvane-settings");
    larger.run(value());
    value const* size = prefs->get("font_size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(*size, value::make_int(11)) << "from the default of 10";
    // The object in memory and the stored file are checked apart, as a command could change one
    // without the other.
    EXPECT_NE(user_file("Preferences.corvane-settings").find("\"font_size\": 11"), std::string::npos)
        << user_file("Preferences.corvane-settings");
    prefs->set("font_size", value::make_int(9));
    smaller.run(value());
    EXPECT_EQ(*prefs->get("font_size"), value::make_int(8));
    reset.run(value());
    EXPECT_EQ(*prefs->get("font_size"), value::make_int(10)) << "without \"default_font_size\"";
    // A fractional default is copied as it is: 12.5 stays a double and is not rounded to a whole
    // size.
    prefs->set("default_font_size", value::make_double(12.5));
    reset.run(value());
    EXPECT_EQ(*prefs->get("font_size"), value::make_double(12.5));
}

TEST_F(application_commands_threads, set_user_setting_writes_one_setting_and_refuses_paths) {
    command& set = named("set_user_setting");
    value const args = test_support::json(R"({"file": "Preferences.corvane-settings", "setting": "word_wrap", "value": true})");
    // The check mark compares the stored setting with "value" in the arguments, so the same
    // arguments go from unchecked to checked once they have been run.
    EXPECT_FALSE(set.is_checked(args));
    set.run(args);
    EXPECT_TRUE(set.is_checked(args));
    EXPECT_NE(user_file("Preferences.corvane-settings").find("\"word_wrap\": true"), std::string::npos);
    // Counted after the accepted write, so the preferences file is already included and any
    // further file comes from a refused call.
    size_t const files = resources.files.size();
    // Three names that contain a path, then three argument objects that each lack one key: the
    // file, the setting, the value.
    for (char const* refused : {R"({"file": "../x", "setting": "a", "value": 1})",
                                R"({"file": "../../.bashrc", "setting": "a", "value": 1})",
                                R"({"file": "sub/x.corvane-settings", "setting": "a", "value": 1})",
                                R"({"setting": "a", "value": 1})", R"({"file": "x.corvane-settings", "value": 1})",
                                R"({"file": "x.corvane-settings", "setting": "a"})"}) {
        set.run(test_support::json(refused));
        EXPECT_FALSE(set.is_checked(test_support::json(refused))) << refused;
    }
    EXPECT_EQ(resources.files.size(), files) << "nothing else was written";
}

TEST_F(application_commands_threads, recent_lists_new_windows_and_urls) {
    std::string const file = write("f.txt", "x\n");
    list->file_history().add(std::string(file));
    list->folder_history().add(std::string(folder.path()));
    // This folder is never created, which makes it the entry that the clean-up below has to drop;
    // the entry before it exists and has to stay.
    list->folder_history().add(folder.path() + "/gone");
    command& recent = named("open_recent_file");
    value const first = test_support::json(R"({"index": 0})");
    value const beyond = test_support::json(R"({"index": 1})");
    EXPECT_TRUE(recent.is_enabled(first));
    EXPECT_FALSE(recent.is_visible(beyond));
    EXPECT_EQ(recent.caption(first), display_path(file));

    named("clear_missing_recent_projects").run(value());
    ASSERT_EQ(list->folder_history().size(), 1);
    EXPECT_EQ(list->folder_history().front(), folder.path());

    // No window exists yet, so the command has to make one for the file. From then on it is
    // disabled for the same index, though still visible.
    recent.run(first);
    ASSERT_EQ(list->windows().size(), 1u);
    EXPECT_NE(list->windows()[0]->find_open_file(file, -1), nullptr);
    EXPECT_FALSE(recent.is_enabled(first)) << "the window's own command takes over";
    EXPECT_TRUE(recent.is_visible(first));
    named("new_window").run(value());
    EXPECT_EQ(list->windows().size(), 2u);

    // With this entry all three lists hold something, and the one command has to empty them all,
    // not just the list of files.
    list->recent_workspaces().add(folder.path() + "/w.corvane-workspace");
    command& clear = named("clear_recent_files");
    EXPECT_TRUE(clear.is_enabled(value()));
    clear.run(value());
    EXPECT_TRUE(list->file_history().empty());
    EXPECT_TRUE(list->folder_history().empty());
    EXPECT_TRUE(list->recent_workspaces().empty());
    EXPECT_FALSE(clear.is_enabled(value())) << "nothing left to clear";
    // Any one list with an entry is enough.
    list->file_history().add(folder.path() + "/f.txt");
    EXPECT_TRUE(clear.is_enabled(value()));

    // Nothing takes this object as an argument; constructing it is what diverts opened URLs, so it
    // has to exist before the runs below.
    recording_uri_backend uris;
    named("open_url").run(test_support::json(R"({"url": "https://example.org/a?b=1"})"));
    // An empty URL and a missing one are both dropped without a call, which is why one entry is
    // expected after three runs.
    named("open_url").run(test_support::json(R"({"url": ""})"));
    named("open_url").run(value());
    EXPECT_EQ(uris.opened, std::vector<std::string>{"https://example.org/a?b=1"});
}

// Writes down each run with its arguments.
class recording_command final : public command {
public:
    // Both pointers are kept without a copy, so the name and the vector have to stay alive for as
    // long as the command may be run.
    recording_command(char const* name, std::vector<std::string>* runs) : command_name(name), runs(runs) {}
    char const* name() const override { return command_name; }
    using command::run;
    // Each run adds one line of name and JSON, such as first {"a": 1}, so a single comparison
    // covers order, count and arguments.
    void run(value const& args) override {
        string_buffer text;
        write_value(args, &text);
        runs->push_back(std::string(command_name) + " " + text.str());
    }

private:
    char const* command_name;
    std::vector<std::string>* runs;
};

TEST_F(application_commands_threads, a_chain_runs_its_commands_in_order_until_one_is_unknown) {
    std::vector<std::string> runs;
    list->add_application_command(std::make_unique<recording_command>("first", &runs));
    list->add_application_command(std::make_unique<recording_command>("second", &runs));
    command& chain = named("chain");
    // An entry is an object with "command" and "args", or an array of name and arguments. An
    // unknown name disables the chain and stops it there, so "second" does not run after it.
    // Entries that name no command, such as 17, are counted in the caption but skipped, and the
    // chain stays enabled. An array of three items still runs its command, but with empty
    // arguments. A "commands" value that is no array counts as zero commands.
    struct {
        char const* args;
        char const* caption;
        bool enabled;
        std::vector<std::string> runs;
    } const cases[] = {
        {R"({"commands": [{"command": "first", "args": {"a": 1}}, ["second", {"b": 2}]]})", "Run 2 commands", true,
         {R"(first {"a": 1})", R"(second {"b": 2})"}},
        {R"({"commands": [["first"], ["unknown"], ["second"]]})", "Run 3 commands", false, {"first {}"}},
        {R"({"commands": [["first", {"a": 1}, "extra"], 17, {"args": {}}, ["second"]]})", "Run 4 commands", true,
         {"first {}", "second {}"}},
        {R"({"commands": "first"})", "Run 0 commands", true, {}},
        {"{}", "Run 0 commands", true, {}},
    };
    for (auto const& c : cases) {
        // The recording commands hold a pointer to this vector, so it is emptied in place between
        // cases.
        runs.clear();
        value const args = test_support::json(c.args);
        EXPECT_EQ(chain.caption(args, nullptr), c.caption) << c.args;
        EXPECT_EQ(chain.is_enabled(args, nullptr), c.enabled) << c.args;
        // Run even where is_enabled() is false, to show that the run itself stops at the unknown
        // name and does not rely on the caller's check.
        chain.run(args, nullptr);
        EXPECT_EQ(runs, c.runs) << c.args;
    }
}

}  // namespace
