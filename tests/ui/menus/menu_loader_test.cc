// Menu values turned into items, the application menu with its named
// menus expanded in place, and the menus generated from resource files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "tests/support/package_loader.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/build_resource_menu.h"
#include "ui/menus/menu_loader.h"
#include "ui/menus/merge_values_by_id.h"

namespace {

using test_support::json;

// The tree as the Python model prints it: [caption, command, mnemonic,
// checkbox, children].
value tree_value(menu_item const& root) {
    // The root itself is not printed, only its children. set_array runs before the loop, so an
    // item without children gives [] and not null.
    value out;
    value_array& list = out.set_array();
    for (menu_item const& item : root.children) {
        value_array entry;
        entry.push_back(value(item.caption));
        entry.push_back(value(item.command));
        // Tests the begin pointer, not the length: an item without a mnemonic prints null here,
        // where a missing caption or command prints as a string.
        entry.push_back(item.mnemonic.begin ? value(item.mnemonic) : value());
        entry.push_back(value::make_bool(item.check_box));
        // The recursion ends at an item without children, so the fifth element of a leaf is [].
        entry.push_back(tree_value(item));
        list.push_back(value(std::move(entry)));
    }
    return out;
}

// Returns text made while root and arena are both alive, so the result does not depend on the
// arena that the items were built with.
std::string items_of(char const* text) {
    menu_item root;
    memory_arena arena;
    add_menu_items(json(text), &root, &arena);
    return test_support::compact(tree_value(root));
}

std::string menu_path(char const* name) { return test_support::source_dir() + "/packages/Default/" + name; }

// Reads in binary mode, so the bytes arrive as stored. A file that cannot be opened and an empty
// file both give an empty string, so a caller that needs the content has to test for that.
std::string menu_file(char const* name) {
    std::string text;
    FILE* f = std::fopen(menu_path(name).c_str(), "rb");
    if (!f) return {};
    char buffer[4096];
    // fread returns 0 at the end of the file and also on an error, and either ends the loop. Only
    // the n bytes read are appended: a file of 5000 bytes comes in as 4096 and then 904.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// The expected tree assumes that the platform is called Linux: "!Other" and "Linux" stay, "Other"
// and "!Linux" go, and a platform that is not a string (3) filters nothing. The entries 7 and
// "text" are not objects and give no item. Arguments are joined to the command after a space, so
// "c" with {} becomes "c {}", and [1] without a command becomes " [1]" with the space kept.
TEST(add_menu_items, the_items_of_a_menu_value) {
    EXPECT_EQ(items_of(R"([
        {"caption": "Keep", "platform": "!Other"},
        {"caption": "Drop", "platform": "Other"},
        {"caption": "Drop too", "platform": "!Linux"},
        {"caption": "Linux", "platform": "Linux", "mnemonic": "", "checkbox": true},
        {"caption": "Number", "platform": 3, "mnemonic": "N"},
        {"children": [{"command": "a"}, 7, {"args": [1]}]},
        {"command": "c", "args": {}},
        "text"
    ])"),
              R"([["Keep", "", null, false, []], ["Linux", "", null, true, []], ["Number", "", "N", false, []], )"
              R"(["", "", null, false, [["", "a", null, false, []], ["", " [1]", null, false, []]]], )"
              R"(["", "c {}", null, false, []]])");
    // A menu value that is not an array gives no items.
    EXPECT_EQ(items_of("{}"), "[]");
}

TEST(add_menu_items, the_team_menu_files_match_a_python_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::string const model = test_support::source_dir() + "/tests/ui/menus/menu_model.py";
    std::vector<std::string> names;
    // The directory is read in no particular order, which does no harm because each file is
    // compared on its own.
    for (auto const& entry : std::filesystem::directory_iterator(test_support::source_dir() + "/packages/Default"))
        if (entry.path().extension() == ".corvane-menu") names.push_back(entry.path().filename().string());
    // Without a lower bound the loop below would pass even if no menu file had been found.
    ASSERT_GE(names.size(), 3u);
    for (std::string const& name : names) {
        std::string const text = menu_file(name.c_str());
        // menu_file answers a failed open with empty text, so this also catches a file that could
        // not be read.
        ASSERT_FALSE(text.empty()) << name;
        value menu;
        ASSERT_TRUE(parse_value(text, &menu, nullptr, nullptr, nullptr)) << name;
        menu_item root;
        memory_arena arena;
        add_menu_items(menu, &root, &arena);
        // compact() adds no line end but the model's output has one, so it is appended before the
        // comparison.
        EXPECT_EQ(test_support::compact(tree_value(root)) + "\n",
                  test_support::run_command({"python3", model, "items_file", menu_path(name.c_str())}).out)
            << name;
    }
}

// Keeps each shown menu as printed text, so what was recorded stays the same when the loader
// rebuilds later. The recorder captures this object by pointer, so it has to be declared before
// the loader that holds the function and must not be moved.
struct shown_menus {
    std::vector<std::string> trees;
    menu_loader::show_function recorder() {
        return [this](menu_item const& root) { trees.push_back(test_support::compact(tree_value(root))); };
    }
};

// Makes a root with one child per name and sets nothing but the command. The commands are made
// with the given arena, so it has to live as long as the items; the callers hand root and arena on
// to the loader together.
std::unique_ptr<menu_item> leaves(std::vector<char const*> commands, memory_arena* arena) {
    auto root = std::make_unique<menu_item>();
    for (char const* c : commands) {
        root->children.emplace_back();
        root->children.back().command = dupstr(substring(c), arena);
    }
    return root;
}

// Traces one expansion. "$build_systems" gives b1 and b2, "after" stays, "$missing" names no menu
// and vanishes. "$self" gives s1, drops the reference to itself, which would otherwise never end,
// and expands its "$build_systems" to b1 and b2 again. Tools so ends up with b1, b2, after, s1,
// b1, b2.
TEST(menu_loader, named_menus_expand_in_place_and_brackets_rebuild_once) {
    shown_menus shown;
    menu_loader menus(shown.recorder());
    {
        // While this object lives, changes are gathered and nothing is shown. Its end shows the
        // menu once for the three changes made inside, which is why the size is checked only after
        // the closing brace.
        menu_update outer(&menus);
        auto arena = std::make_unique<memory_arena>();
        auto root = leaves({"b1", "b2"}, arena.get());
        menus.set_named_menu("build_systems", std::move(root), std::move(arena));
        EXPECT_TRUE(shown.trees.empty());  // no main menu yet
        menus.set_main_menu(json(R"([{"caption": "Tools", "children": [
            {"command": "$build_systems"}, {"command": "after"}, {"command": "$missing"}, {"command": "$self"}]}])"));
        arena = std::make_unique<memory_arena>();
        // The menu refers to itself and to a second named menu, which covers both the cycle and a
        // nested expansion.
        root = leaves({"s1", "$self", "$build_systems"}, arena.get());
        menus.set_named_menu("self", std::move(root), std::move(arena));
        EXPECT_TRUE(shown.trees.empty());
    }
    ASSERT_EQ(shown.trees.size(), 1u);
    EXPECT_EQ(shown.trees[0],
              R"([["Tools", "", null, false, [["", "b1", null, false, []], ["", "b2", null, false, []], )"
              R"(["", "after", null, false, []], ["", "s1", null, false, []], ["", "b1", null, false, []], )"
              R"(["", "b2", null, false, []]]]])");
    // Outside a bracket each change rebuilds at once.
    auto arena = std::make_unique<memory_arena>();
    auto root = leaves({"only"}, arena.get());
    menus.set_named_menu("build_systems", std::move(root), std::move(arena));
    ASSERT_EQ(shown.trees.size(), 2u);
    EXPECT_NE(shown.trees[1].find("\"only\""), std::string::npos);
}

// A null root prints as "none", which cannot be mistaken for an empty menu, since that prints as
// [].
std::string named_tree(menu_loader const& menus, char const* name) {
    menu_item const* root = menus.named_menu(name);
    return root ? test_support::compact(tree_value(*root)) : "none";
}

TEST(build_resource_menu, flat_sorted_grouped_and_system_folders) {
    // Each file gets a single byte of content, because the expected menus are built from the paths
    // alone.
    test_support::package_loader packages;
    for (char const* path : {"Packages/Make/make.corvane-build", "Packages/Make/Ant.corvane-build",
                             "Packages/C/c.corvane-build", "Packages/C/C Make.corvane-build",
                             "Packages/Dark/Monokai.tmTheme", "Packages/Dark/Abyss.tmTheme",
                             "Packages/Light/Day.tmTheme", "Packages/English/en_GB.dic", "Dictionaries/de_DE.dic",
                             "Packages/User/One.corvane-macro"})
        packages.files[path].bytes = "x";
    // No show function is given; the results are read back by name through named_tree.
    menu_loader menus(nullptr);
    {
        menu_update bracket(&menus);
        // With the sorted flag the files of all packages form one flat list, in an order that
        // ignores case: Ant, c, C Make, make.
        build_resource_menu(&menus, "build_systems", &packages, "*.corvane-build", "set_build_system", "file",
                            value(), resource_menu_check_boxes | resource_menu_sorted, nullptr);
        // The path is added to the base arguments under the key "value", after "file" and
        // "setting". Without the sorted flag each package folder becomes a submenu, so Dark holds
        // Abyss and Monokai, and Light holds Day.
        build_resource_menu(&menus, "color_schemes", &packages, "*.tmTheme", "set_user_setting", "value",
                            json(R"({"file": "Preferences.corvane-settings", "setting": "color_scheme"})"),
                            resource_menu_check_boxes, nullptr);
        // Files below the special folder go into a submenu named System, which comes ahead of the
        // package submenus: de_DE stands before English with its en_GB.
        build_resource_menu(&menus, "dictionaries", &packages, "*.dic", "set_user_setting", "value", value(),
                            resource_menu_check_boxes, "Dictionaries");
        // The null base leaves the path as the only argument. The check box flag is not passed, so
        // the item prints false, and the one macro stands at the top level with no submenu for its
        // package.
        build_resource_menu(&menus, "macros", &packages, "*.corvane-macro", "run_macro_file", "file", value(),
                            resource_menu_skip_default, nullptr);
    }
    EXPECT_EQ(named_tree(menus, "build_systems"),
              R"([["Ant", "set_build_system {\"file\": \"Packages/Make/Ant.corvane-build\"}", null, true, []], )"
              R"(["c", "set_build_system {\"file\": \"Packages/C/c.corvane-build\"}", null, true, []], )"
              R"(["C Make", "set_build_system {\"file\": \"Packages/C/C Make.corvane-build\"}", null, true, []], )"
              R"(["make", "set_build_system {\"file\": \"Packages/Make/make.corvane-build\"}", null, true, []]])");
    EXPECT_EQ(named_tree(menus, "color_schemes"),
              R"([["Dark", "", null, false, [["Abyss", "set_user_setting {\"file\": \"Preferences.corvane-settings\", )"
              R"(\"setting\": \"color_scheme\", \"value\": \"Packages/Dark/Abyss.tmTheme\"}", null, true, []], )"
              R"(["Monokai", "set_user_setting {\"file\": \"Preferences.corvane-settings\", \"setting\": )"
              R"(\"color_scheme\", \"value\": \"Packages/Dark/Monokai.tmTheme\"}", null, true, []]]], )"
              R"(["Light", "", null, false, [["Day", "set_user_setting {\"file\": \"Preferences.corvane-settings\", )"
              R"(\"setting\": \"color_scheme\", \"value\": \"Packages/Light/Day.tmTheme\"}", null, true, []]]]])");
    EXPECT_EQ(named_tree(menus, "dictionaries"),
              R"([["System", "", null, false, [["de_DE", "set_user_setting {\"value\": \"Dictionaries/de_DE.dic\"}", )"
              R"(null, true, []]]], ["English", "", null, false, [["en_GB", "set_user_setting {\"value\": )"
              R"(\"Packages/English/en_GB.dic\"}", null, true, []]]]])");
    EXPECT_EQ(named_tree(menus, "macros"),
              R"([["One", "run_macro_file {\"file\": \"Packages/User/One.corvane-macro\"}", null, false, []]])");
}

}  // namespace

namespace {

TEST(add_menu_items, menus_nested_to_the_json_depth_limit) {
    // Each level is an array and an object: 255 levels reach depth 511.
    constexpr int levels = 255;
    std::string text;
    for (int i = 0; i < levels; ++i) text += "[{\"caption\": \"x\", \"id\": \"x\", \"children\": ";
    // The innermost empty array adds the last step of the depth: 255 levels of two make 510, and
    // this makes 511.
    text += "[]";
    for (int i = 0; i < levels; ++i) text += "}]";
    value menu;
    ASSERT_TRUE(parse_value(text, &menu, nullptr, nullptr, nullptr));
    value merged = menu;
    // The items carry the same id on both sides at each level, so the merge has to match them all
    // the way down. An item appended instead of matched would make the result differ from menu.
    merge_values_by_id(&merged, menu);
    EXPECT_EQ(merged, menu);
    menu_item root, expanded;
    memory_arena arena;
    add_menu_items(merged, &root, &arena);
    // The loader has no named menus and is needed just for the call, so the expansion has to
    // reproduce the tree as it is, here at full depth.
    menu_loader(nullptr).expand_menu(root, &expanded, &arena);
    int depth = 0;
    // Follows the first child down. The root is counted first and the item of the last level has
    // no children, so the loop stops at 255.
    for (menu_item const* m = &expanded; !m->children.empty(); m = &m->children[0]) ++depth;
    EXPECT_EQ(depth, levels);
}

}  // namespace

namespace {

// The four menus of the application loader over one tree of packages, with
// names that differ only in case, prefixes of each other and system
// dictionaries, against the model.
TEST(build_resource_menu, the_generated_menus_match_a_python_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::vector<std::string> const paths = {
        "Packages/Make/make.corvane-build",  "Packages/Make/Make Debug.corvane-build", "Packages/C/C.corvane-build",
        "Packages/C/c.corvane-build",        "Packages/Rust/Cargo.corvane-build",     "Packages/Rust/cargo.corvane-build",
        "Packages/Dark/Monokai.tmTheme",     "Packages/Dark/Abyss.tmTheme",           "Packages/Light/Day.tmTheme",
        "Packages/Light/sub/Dawn.tmTheme",   "Packages/English/en_GB.dic",            "Packages/English/en_US.dic",
        "Dictionaries/de_DE.dic",            "Dictionaries/fr.dic",                   "Packages/User/One.corvane-macro",
        "Packages/Macros/Two.corvane-macro", "Packages/Macros/deep/Three.corvane-macro",
    };
    test_support::package_loader packages;
    for (std::string const& p : paths) packages.files[p].bytes = "x";
    // One row holds the arguments of one build_resource_menu call. base is JSON text, with "null"
    // for no base arguments, and a null special means no special folder.
    struct generated {
        char const* name;
        char const* pattern;
        char const* command;
        char const* key;
        char const* base;
        int flags;
        char const* special;
    };
    // The flags are plain integers because the same number goes to the builder and into the
    // model's JSON. If the flag values change, these rows and the model have to change with them.
    generated const menus_made[] = {
        {"color_schemes", "*.tmTheme", "set_user_setting", "value",
         R"({"file": "Preferences.corvane-settings", "setting": "color_scheme"})", 1, nullptr},
        {"dictionaries", "*.dic", "set_user_setting", "value",
         R"({"file": "Preferences.corvane-settings", "setting": "dictionary"})", 1, "Dictionaries"},
        {"macros", "*.corvane-macro", "run_macro_file", "file", "null", 4, nullptr},
        {"build_systems", "*.corvane-build", "set_build_system", "file", "null", 3, nullptr},
    };
    menu_loader menus(nullptr);
    std::string input, ours;
    for (generated const& g : menus_made) {
        value const base = json(g.base);
        // No menu_update is open here, so the menu is in place when the next line reads it back.
        build_resource_menu(&menus, g.name, &packages, g.pattern, g.command, g.key, base, g.flags, g.special);
        ours += named_tree(menus, g.name) + "\n";
        // The model is given the loader's own order of the files.
        memory_arena arena;
        std::vector<file_info> found;
        packages.find_resources(g.pattern, &found, &arena);
        value spec;
        value_map& m = spec.set_object();
        // m and listed refer into spec. listed is filled before other keys are added to m, so it
        // does not matter whether adding keys moves the elements of the map.
        value_array& listed = m["paths"].set_array();
        for (file_info const& f : found) listed.push_back(value(f.path));
        m["command"] = value(g.command);
        m["key"] = value(g.key);
        m["base"] = base;
        m["flags"] = value::make_int(g.flags);
        // A missing special folder goes to the model as JSON null; the null pointer is never
        // turned into a string.
        m["special"] = g.special ? value(g.special) : value();
        // Adds one line of JSON per menu, in the same order in which ours grows, so a single run
        // of the model answers with the lines in matching order.
        input += test_support::compact(spec) + "\n";
    }
    std::string const model = test_support::source_dir() + "/tests/ui/menus/menu_model.py";
    EXPECT_EQ(ours, test_support::run_command({"python3", model, "resource_menu"}, input).out);
    // The comparison above would also hold if both sides left out the system dictionaries, so
    // their submenu is checked on its own.
    EXPECT_NE(ours.find(R"(["System", "", null, false, [["de_DE")"), std::string::npos) << ours;
}

}  // namespace
