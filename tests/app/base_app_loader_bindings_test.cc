// The loader's keymaps, mousemaps and main menu: read from every package at
// start, shown errors, reloads that keep the old bindings when a file is
// broken, the generated menus and the snippets' tab triggers.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/base_app_loader.h"
#include "core/init_core.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/view/snippet_manager.h"
#include "tandril/text/view/tab_trigger_bindings.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/watched_package_loader.h"

namespace {

// Reads a shipped default file from the source tree, byte for byte. A file that cannot be opened
// gives an empty string instead of a failure here, so a wrong path first shows up in the tests
// that load it.
std::string default_file(char const* name) {
    std::ifstream in(test_support::source_dir() + "/packages/Default/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the table's order, so comparing two results also detects bindings that moved.
std::vector<std::string> commands_of(key_binding_table const& table) {
    std::vector<std::string> out;
    for (key_binding const& b : table.bindings()) out.push_back(b.command);
    return out;
}

struct loader_fixture {
    // Only puts the default files in place and sets the hooks; nothing is loaded yet. A test can
    // therefore add its own files before it calls load_bindings_and_menus. The hooks capture this
    // fixture's address, so it must stay where it was built.
    loader_fixture() {
        init_core();
        for (char const* name : {"Default.corvane-keymap", "Default.corvane-mousemap", "Scroll Bar.corvane-mousemap",
                                 "Main.corvane-menu"})
            packages.files[std::string("Packages/Default/") + name].bytes = default_file(name);
        loader.show_error = [this](std::string const& text) { shown_errors.push_back(text); };
        // One entry is added each time the menu is shown, holding its number of top-level items.
        // The list's size is thus the count of menu updates.
        loader.show_main_menu = [this](menu_item const& root) { menus_shown.push_back(root.children.size()); };
    }
    // Declared first because the members below take its address; members are destroyed in reverse
    // order, so it goes last.
    test_support::watched_package_loader packages;
    // The text services use it until the loader goes.
    settings_loader settings_files{&packages, nullptr};
    base_app_loader loader{&packages};
    std::vector<std::string> shown_errors;
    std::vector<std::size_t> menus_shown;
};

TEST(base_app_loader_bindings_threads, the_default_files_load_into_the_tables_and_the_menu) {
    loader_fixture f;
    // Writing to files directly just places the content for the first load. The save and remove
    // calls used in other tests also make the loader react to the change.
    f.packages.files["Packages/User/Default.corvane-keymap"].bytes =
        R"([{"keys": ["ctrl+n"], "command": "my_new_file"}])";
    f.loader.load_bindings_and_menus();
    EXPECT_TRUE(f.shown_errors.empty());
    key_binding_table* keys = f.loader.key_bindings();
    ASSERT_FALSE(keys->bindings().empty());
    // The user's copy comes last and replaces the default ctrl+n.
    EXPECT_EQ(keys->bindings().back().command, "my_new_file");
    // The default binding for ctrl+n is gone from the table, not merely placed behind the user's
    // one.
    EXPECT_EQ(keys->find_binding_for_command("new_file"), nullptr);
    EXPECT_NE(keys->find_binding_for_command("toggle_side_bar"), nullptr);
    EXPECT_FALSE(f.loader.mouse_bindings()->bindings.empty());
    EXPECT_FALSE(f.loader.scroll_bar_bindings()->bindings.empty());
    // The windows get the combined tables.
    EXPECT_EQ(f.loader.window_factory()->key_bindings, keys);
    EXPECT_EQ(f.loader.window_factory()->mouse_bindings, f.loader.mouse_bindings());
    EXPECT_EQ(f.loader.window_factory()->scroll_bar_bindings, f.loader.scroll_bar_bindings());
    ASSERT_EQ(f.menus_shown.size(), 1u);
    EXPECT_EQ(f.menus_shown[0], 8u);
}

// Start-up shows the first window from this call: every table must be in by
// then, and a later reload must not call it again.
TEST(base_app_loader_bindings_threads, the_first_loads_are_told_once_with_every_table_in) {
    loader_fixture f;
    int told = 0;
    // The checks inside the callback run at the moment of the call, which is what proves the
    // order. Checking afterwards would also pass if the call came too early.
    f.loader.load_bindings_and_menus([&] {
        ++told;
        EXPECT_NE(f.loader.key_bindings()->find_binding_for_command("toggle_side_bar"), nullptr);
        EXPECT_FALSE(f.loader.mouse_bindings()->bindings.empty());
        EXPECT_FALSE(f.loader.scroll_bar_bindings()->bindings.empty());
        EXPECT_EQ(f.menus_shown.size(), 1u);
    });
    // The callback has already run when load_bindings_and_menus returns; this test pumps no queue.
    EXPECT_EQ(told, 1);
    // This save triggers a reload that replaces the table's contents, so the unchanged count below
    // is not just the result of nothing happening.
    f.packages.save("Packages/User/Default.corvane-keymap", R"([{"keys": ["ctrl+n"], "command": "mine"}])");
    EXPECT_EQ(f.loader.key_bindings()->bindings().back().command, "mine");
    EXPECT_EQ(told, 1);
}

TEST(base_app_loader_bindings_threads, a_broken_save_keeps_the_old_bindings_and_shows_the_error_once) {
    loader_fixture f;
    test_support::log_lines logs;
    f.loader.load_bindings_and_menus();
    // A copy of the command strings is taken, since the table itself is what a reload would
    // change.
    std::vector<std::string> const before = commands_of(*f.loader.key_bindings());
    // The closing brace and bracket are missing, so the text cannot be parsed as JSON.
    f.packages.save("Packages/User/Default.corvane-keymap", "[{\"keys\": [\"ctrl+n\"], \"command\": \"mine\"");
    EXPECT_EQ(commands_of(*f.loader.key_bindings()), before);
    // One broken save gives one shown error, naming the file, and one log line.
    ASSERT_EQ(f.shown_errors.size(), 1u);
    EXPECT_NE(f.shown_errors[0].find("Packages/User/Default.corvane-keymap"), std::string::npos) << f.shown_errors[0];
    EXPECT_EQ(logs.containing("Error trying to parse file: ").size(), 1u);
    f.packages.save("Packages/User/Default.corvane-keymap", "[{\"keys\": [\"ctrl+n\"], \"command\": \"mine\"}]");
    // The repaired file loads without another message, so the count stays at one while the new
    // binding takes its place at the end.
    EXPECT_EQ(f.shown_errors.size(), 1u);
    EXPECT_EQ(f.loader.key_bindings()->bindings().back().command, "mine");
    // A changed menu file shows the menu again; the mousemaps reload too.
    f.packages.save("Packages/User/Main.corvane-menu", R"([{"id": "help", "caption": "Mine"}])");
    // The first load showed the menu once and this save shows it again. The keymap saves in
    // between, broken or good, added nothing.
    EXPECT_EQ(f.menus_shown.size(), 2u);
    f.packages.save("Packages/User/Default.corvane-mousemap", R"([{"button": "button8", "command": "x"}])");
    // A plain "command" in a mousemap entry ends up as the command for releasing the button.
    EXPECT_EQ(f.loader.mouse_bindings()->bindings.back().release_command, "x");
}

TEST(base_app_loader_bindings_threads, the_generated_menus_come_in_one_update) {
    loader_fixture f;
    f.packages.files["Packages/Make/Make.corvane-build"].bytes = "{}";
    f.packages.files["Packages/Theme/Dark.tmTheme"].bytes = "";
    f.loader.load_bindings_and_menus();
    ASSERT_EQ(f.menus_shown.size(), 1u);
    f.loader.build_resource_menus();
    // Several menus are generated, but the count goes from 1 to 2 only: they are filled in
    // together before the menu is shown.
    EXPECT_EQ(f.menus_shown.size(), 2u);
    menu_item const* builds = f.loader.menus()->named_menu("build_systems");
    ASSERT_NE(builds, nullptr);
    ASSERT_EQ(builds->children.size(), 1u);
    // The menu entry carries the file's full package path as a JSON argument, so files with the
    // same name in different packages stay apart.
    EXPECT_EQ(builds->children[0].command.str(), "set_build_system {\"file\": \"Packages/Make/Make.corvane-build\"}");
    // The menus for dictionaries and macros exist as well, although this test places no such file.
    for (char const* name : {"color_schemes", "dictionaries", "macros"})
        EXPECT_NE(f.loader.menus()->named_menu(name), nullptr) << name;
}

TEST(base_app_loader_bindings_threads, the_generated_menus_follow_their_files_once_per_batch) {
    loader_fixture f;
    f.packages.files["Packages/Make/Make.corvane-build"].bytes = "{}";
    f.loader.load_bindings_and_menus();
    f.loader.build_resource_menus();
    // Gives an empty list both for a menu that does not exist and for one without entries, so the
    // check after the removal accepts either.
    auto entries = [&f](char const* menu) {
        std::vector<std::string> out;
        if (menu_item const* m = f.loader.menus()->named_menu(menu))
            for (menu_item const& child : m->children) out.push_back(child.command.str());
        return out;
    };
    // Later counts are relative to this one, so they do not depend on how often the menu was shown
    // during the set-up.
    size_t const shown = f.menus_shown.size();
    f.packages.save("Packages/Theme/Dark.tmTheme", "");
    EXPECT_EQ(f.menus_shown.size(), shown + 1);
    EXPECT_EQ(entries("color_schemes").size(), 1u);
    // Removing the only build file empties its menu and shows the main menu one more time, just as
    // adding a file did.
    f.packages.remove("Packages/Make/Make.corvane-build");
    EXPECT_TRUE(entries("build_systems").empty());
    EXPECT_EQ(f.menus_shown.size(), shown + 2);
    // Other files leave the menus alone.
    f.packages.save("Packages/Make/notes.txt", "x");
    EXPECT_EQ(f.menus_shown.size(), shown + 2);
}

// The trigger is pasted into the XML without escaping, so it must not contain characters such as <
// or &.
std::string snippet_file(std::string const& trigger) {
    return "<snippet><content>x</content><tabTrigger>" + trigger + "</tabTrigger><scope>source.c</scope></snippet>";
}

// The tab-trigger bindings among the windows' bindings, by their command
// (the default keymap's own insert_snippet bindings give "contents").
std::vector<std::string> trigger_commands(key_binding_table const& table) {
    std::vector<std::string> out;
    for (std::string const& command : commands_of(table))
        if (substring(command).begins_with("insert_snippet {\"name\"")) out.push_back(command);
    return out;
}

TEST(base_app_loader_bindings_threads, tab_trigger_bindings_follow_the_snippets) {
    loader_fixture f;
    test_support::log_lines logs;
    f.packages.files["Packages/S/fn.corvane-snippet"].bytes = snippet_file("fn");
    f.loader.load_bindings_and_menus();
    f.loader.create_text_services(&f.settings_files, nullptr);
    f.loader.start_text_services();
    SnippetManager* snippets = f.loader.text_services()->snippets.get();
    ASSERT_NE(snippets, nullptr);
    // A reference, not a copy: each step below must be visible through the same table object.
    key_binding_table const& keys = *f.loader.key_bindings();
    // The keymap bindings are kept in a table of their own, without triggers. The windows' table
    // should have this size plus one for each usable snippet, so two more while both "fn" and "ab"
    // are loaded.
    std::size_t const keymap_size = f.loader.keymap_bindings()->bindings().size();
    std::string const fn = R"(insert_snippet {"name": "Packages/S/fn.corvane-snippet"})";
    std::string const ab = R"(insert_snippet {"name": "Packages/S/ab.corvane-snippet"})";
    // The steps form a sequence. Each starts from the state the previous one left, so reordering
    // them would change what is expected.
    struct step {
        char const* what;
        function<void()> change;
        std::vector<std::string> commands;
    };
    // With both snippets loaded, "ab" is listed before "fn" although it was added later. Growing
    // its trigger to 16 characters drops its binding and leaves the other alone. Ignoring a
    // snippet also removes its binding, and clearing the patterns brings it back without a file
    // change.
    step steps[] = {
        {"the start-up load is accepted", [&] { snippets->load_all(); }, {fn}},
        {"a snippet is added", [&] { f.packages.save("Packages/S/ab.corvane-snippet", snippet_file("ab")); },
         {ab, fn}},
        {"a trigger grows past 15 characters",
         [&] { f.packages.save("Packages/S/ab.corvane-snippet", snippet_file(std::string(16, 'a'))); }, {fn}},
        {"its file goes", [&] { f.packages.remove("Packages/S/ab.corvane-snippet"); }, {fn}},
        {"the snippet is ignored", [&] { snippets->set_ignored_patterns({"S/fn.corvane-snippet"}); }, {}},
        {"it is no longer ignored", [&] { snippets->set_ignored_patterns({}); }, {fn}},
    };
    // Starting the text services alone adds no triggers; the first step's load_all does.
    EXPECT_TRUE(trigger_commands(keys).empty());
    for (step& s : steps) {
        s.change();
        EXPECT_EQ(trigger_commands(keys), s.commands) << s.what;
        // The keymap's own bindings stay, ahead of the triggers.
        EXPECT_EQ(keys.bindings().size(), keymap_size + s.commands.size()) << s.what;
        EXPECT_EQ(check_key_binding_table(keys), "") << s.what;
    }
    // The line was logged by the third step, so an overlong trigger is reported and not just left
    // out.
    EXPECT_TRUE(logs.has("tab trigger too long: " + std::string(16, 'a')));
}

TEST(tab_trigger_bindings, triggers_become_chords_ending_in_tab) {
    init_core();
    test_support::log_lines logs;
    // The lengths sit on both sides of the limit: 15 characters are accepted and 16 are refused.
    // The accented letter shows that a character outside ASCII counts as one key.
    std::u32string const short_trigger = U"fn\u00e9", long_trigger(16, U'x'), longest(15, U'y');
    snippet_ptr const snippets[] = {
        make_snippet("", "", "Packages/A/fn.corvane-snippet", u32substring(short_trigger), "source.c"),
        make_snippet("", "", "Packages/A/long.corvane-snippet", u32substring(long_trigger), ""),
        make_snippet("", "", "Packages/A/longest.corvane-snippet", u32substring(longest), ""),
        make_snippet("", "", "Packages/A/none.corvane-snippet", u32substring(), ""),
    };
    // The list borrows raw pointers from the array above, which has to stay alive while the
    // bindings are made.
    std::vector<Snippet const*> list;
    for (auto const& s : snippets) list.push_back(s.get());
    key_binding_table table;
    add_tab_trigger_bindings(list, &table);
    // Of the four snippets, the 16-character trigger and the empty one give no binding.
    ASSERT_EQ(table.bindings().size(), 2u);
    key_binding const& first = table.bindings()[0];
    std::vector<key_spec> const keys{{0, 0, 'f'}, {0, 0, 'n'}, {0, 0, 0xe9}, {static_cast<int32_t>(0x80000009), 0, 0}};
    EXPECT_EQ(first.keys, keys);
    EXPECT_EQ(first.command, "insert_snippet {\"name\": \"Packages/A/fn.corvane-snippet\"}");
    // The snippet's scope turns into the binding's single condition, a selector that must equal
    // "source.c". The operand is a JSON string, hence the quotes in its compact form.
    ASSERT_EQ(first.contexts.size(), 1u);
    EXPECT_EQ(first.contexts[0].key, "selector");
    EXPECT_EQ(first.contexts[0].op, context_equal);
    EXPECT_EQ(test_support::compact(first.contexts[0].operand), "\"source.c\"");
    EXPECT_TRUE(first.contexts[0].match_all);
    // The 15 characters of the longest accepted trigger plus the closing tab.
    EXPECT_EQ(table.bindings()[1].keys.size(), 16u);
    EXPECT_TRUE(logs.has("tab trigger too long: xxxxxxxxxxxxxxxx"));
}

}  // namespace
