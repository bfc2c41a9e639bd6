// The loader from its configuration to `loaded`: the packages, the session
// files, the preferences and the theme, on the main thread's queue; then
// the settings and the theme following the preferences.

#include "app/loader/app_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/log_message_router.h"
#include "core/main_thread_queue.h"
#include "core/settings.h"
#include "render/interface_settings.h"
#include "tests/catalogue/resource_test_support.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"

namespace {

using resource_test::package_tree;

app_loader_config config_in(package_tree const& tree) {
    // The catalogues hash their paths.
    init_core();
    app_loader_config config;
    config.io_workers = 2;
    config.builtin_packages_path = tree.path("shipped");
    config.data_path = tree.path("data");
    config.packages_path = tree.path("data/Packages");
    config.cache_path = tree.path("cache");
    return config;
}

// A scheme of its two main colours in the built-in defaults package.
void write_scheme(package_tree const& tree, std::string const& name, std::string const& background,
                  std::string const& foreground) {
    tree.write("shipped/Default/" + name,
               R"({"globals": {"background": ")" + background + R"(", "foreground": ")" + foreground + R"("}})");
}

// "#rrggbb" as the palette packs it: red in the low byte, opaque.
uint32_t packed(std::string const& hex) {
    uint32_t const rgb = static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16));
    return 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | rgb >> 16;
}

TEST(valid_loader_config, needs_workers_and_the_four_paths) {
    package_tree tree;
    struct config_case {
        void (*change)(app_loader_config* c);
        bool valid;
    };
    config_case const cases[] = {
        {[](app_loader_config*) {}, true},
        {[](app_loader_config* c) { c->io_workers = 1; }, true},
        {[](app_loader_config* c) { c->io_workers = 256; }, true},
        {[](app_loader_config* c) { c->io_workers = 0; }, false},
        {[](app_loader_config* c) { c->io_workers = 257; }, false},
        {[](app_loader_config* c) { c->builtin_packages_path.clear(); }, false},
        {[](app_loader_config* c) { c->data_path.clear(); }, false},
        {[](app_loader_config* c) { c->packages_path.clear(); }, false},
        {[](app_loader_config* c) { c->cache_path.clear(); }, false},
        {[](app_loader_config* c) { c->extra_packages_path.clear(); }, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        app_loader_config config = config_in(tree);
        cases[i].change(&config);
        EXPECT_EQ(valid_loader_config(config), cases[i].valid) << "case " << i;
    }
}

TEST(app_loader_threads, an_invalid_configuration_starts_nothing) {
    package_tree tree;
    app_loader_config config = config_in(tree);
    config.io_workers = 0;
    command_line_args args;
    app_loader loader(config, &args, nullptr);
    bool loaded = false;
    loader.loaded = [&loaded](app_loader*) { loaded = true; };
    EXPECT_FALSE(loader.start());
    run_due_items(&px_main_work_queue());
    EXPECT_FALSE(loaded);
}

TEST(app_loader_threads, loads_packages_sessions_and_preferences_then_says_so_once) {
    package_tree tree;
    catalogue_watch_enabled = false;
    tree.write("shipped/Default/Preferences.corvane-settings", R"({"tab_size": 4, "font_size": 10})");
    tree.write("shipped/Default/Default.corvane-keymap", R"([{"keys": ["ctrl+p"], "command": "show_overlay"}])");
    tree.write("data/Packages/User/Preferences.corvane-settings", R"({"tab_size": 2})");
    tree.write("data/Local/Session.corvane_session", R"({"last_window_id": 7})");
    tree.write("data/Local/Auto Save Session.corvane_session", "{broken");
    tree.write("cache/_Index/stale", "x");
    tree.write("cache/_Update/stale", "x");
    tree.mkdir("data/Installed Packages");

    command_line_args args;
    log_message_router router;
    test_support::log_lines log;
    auto loader = std::make_unique<app_loader>(config_in(tree), &args, &router);
    std::vector<std::string> shown;
    loader->show_error = [&shown](std::string const& text) { shown.push_back(text); };
    int loaded = 0;
    loader->loaded = [&loaded](app_loader* l) {
        ++loaded;
        EXPECT_NE(l->preferences(), nullptr);
        // The session's layer stands apart from the preferences.
        EXPECT_EQ(l->session_settings()->get("tab_size"), nullptr);
        // The first window is shown from here: a key pressed as it appears
        // must find its binding.
        EXPECT_NE(l->base()->key_bindings()->find_binding_for_command("show_overlay"), nullptr);
    };
    ASSERT_TRUE(loader->start());
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&loaded] { return loaded > 0; }));
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(loaded, 1);

    int tab_size = 0, font_size = 0;
    loader->preferences()->get("tab_size")->copy_to(&tab_size);
    loader->preferences()->get("font_size")->copy_to(&font_size);
    EXPECT_EQ(tab_size, 2);
    EXPECT_EQ(font_size, 10);
    int last_window_id = 0;
    value const* id = nullptr;
    ASSERT_TRUE(loader->session().find_member("last_window_id", &id));
    id->copy_to(&last_window_id);
    EXPECT_EQ(last_window_id, 7);
    EXPECT_TRUE(loader->auto_save_session().is_null());
    EXPECT_TRUE(std::filesystem::exists(tree.path("data/Local/Auto Save Session.corvane_session.unreadable")));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(tree.path("cache/_Index")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("cache/_Update")));
    EXPECT_EQ(log.containing("startup time: ").size(), 1u);
    loader.reset();
}

TEST(app_loader_threads, two_unreadable_sessions_tell_the_user_once) {
    package_tree tree;
    catalogue_watch_enabled = false;
    tree.write("data/Local/Session.corvane_session", "[1,");
    tree.write("data/Local/Auto Save Session.corvane_session", "{broken");
    command_line_args args;
    auto loader = std::make_unique<app_loader>(config_in(tree), &args, nullptr);
    std::vector<std::string> shown;
    loader->show_error = [&shown](std::string const& text) { shown.push_back(text); };
    bool loaded = false;
    loader->loaded = [&loaded](app_loader*) { loaded = true; };
    ASSERT_TRUE(loader->start());
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&loaded] { return loaded; }));
    EXPECT_EQ(shown.size(), 1u);
    for (char const* name : {"Session.corvane_session", "Auto Save Session.corvane_session"})
        EXPECT_TRUE(std::filesystem::exists(tree.path(std::string("data/Local/") + name + ".unreadable"))) << name;
    loader.reset();
}

TEST(app_loader_threads, the_theme_loads_with_the_schemes_colours_and_follows_every_change_of_the_preferences) {
    package_tree tree;
    catalogue_watch_enabled = false;
    write_scheme(tree, "One.corvane-color-scheme", "#102030", "#e0d0c0");
    write_scheme(tree, "Two.corvane-color-scheme", "#405060", "#c0b0a0");
    tree.write("shipped/Default/Preferences.corvane-settings",
               R"({"color_scheme": "Packages/Default/One.corvane-color-scheme"})");
    tree.write("shipped/Default/Default.corvane-theme", R"({"rules": []})");
    tree.write("shipped/Default/Other.corvane-theme", R"({"rules": [{"class": "title_bar"}]})");
    command_line_args args;
    auto loader = std::make_unique<app_loader>(config_in(tree), &args, nullptr);
    std::vector<std::string> shown;
    loader->show_error = [&shown](std::string const& text) { shown.push_back(text); };
    std::vector<loaded_theme*> installed;
    loader->base()->install_theme = [&installed](loaded_theme* t) { installed.push_back(t); };
    bool loaded = false;
    loader->loaded = [&loaded](app_loader*) { loaded = true; };
    ASSERT_TRUE(loader->start());
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return loaded && !installed.empty(); }));
    EXPECT_TRUE(shown.empty());
    loaded_theme* first = loader->base()->theme();
    EXPECT_EQ(installed, std::vector<loaded_theme*>{first});
    EXPECT_TRUE(first->is_ready());
    EXPECT_EQ(first->paths().back(), "Packages/Default/Default.corvane-theme");
    EXPECT_EQ(first->palette_color(palette::background + 1), packed("#102030"));
    EXPECT_EQ(first->palette_color(palette::foreground + 1), packed("#e0d0c0"));

    SP<settings> const& preferences = loader->preferences();
    preferences->set("color_scheme", value("Packages/Default/Two.corvane-color-scheme"));
    preferences->set("scroll_speed", value::make_double(2.5));
    preferences->notify_changed();
    run_due_items(&px_main_work_queue());
    loaded_theme* current = loader->base()->theme();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->palette_color(palette::background + 1), packed("#405060")) << "the new scheme's colours";
    EXPECT_EQ(current->palette_color(palette::foreground + 1), packed("#c0b0a0"));
    EXPECT_EQ(ui_settings().scroll_speed, 2.5) << "the program-wide settings too";

    preferences->set("theme", value("Other.corvane-theme"));
    preferences->notify_changed();
    std::string const other = "Packages/Default/Other.corvane-theme";
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return installed.back()->paths().back() == other; }));
    current = loader->base()->theme();
    EXPECT_EQ(installed.back(), current);
    EXPECT_EQ(current->palette_color(palette::background + 1), packed("#405060"));
    EXPECT_TRUE(shown.empty());

    preferences->set("scroll_speed", value::make_double(1.0));
    preferences->notify_changed();
    run_due_items(&px_main_work_queue());
    loader.reset();
}

TEST(app_loader_threads, ignoring_a_package_in_the_preferences_hides_it_and_keeps_the_list_for_the_next_start) {
    package_tree tree;
    catalogue_watch_enabled = false;
    tree.write("shipped/Default/Preferences.corvane-settings", "{}");
    tree.write("data/Packages/Extra/extra.txt", "x");
    tree.write("data/Packages/User/Preferences.corvane-settings", "{}");
    command_line_args args;
    auto loader = std::make_unique<app_loader>(config_in(tree), &args, nullptr);
    bool loaded = false;
    loader->loaded = [&loaded](app_loader*) { loaded = true; };
    ASSERT_TRUE(loader->start());
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&loaded] { return loaded; }));
    resource_loader* packages = loader->packages()->packages();
    EXPECT_TRUE(packages->resource_exists("Packages/Extra/extra.txt", nullptr));

    test_support::log_lines log;
    SP<settings> const& preferences = loader->preferences();
    value list;
    list.set_array() = {value("Extra"), value("user"), value("")};
    preferences->set("ignored_packages", std::move(list));
    preferences->notify_changed();
    ASSERT_TRUE(run_until(&px_main_work_queue(),
                          [&] { return !packages->resource_exists("Packages/Extra/extra.txt", nullptr); }));
    EXPECT_EQ(loader->packages()->ignored_packages(), std::vector<std::string>{"Extra"});
    EXPECT_TRUE(log.has("ignored packages updated to: [Extra]"));
    std::ifstream cache(tree.path("cache/Default/Ignored Packages.cache"));
    std::string const kept((std::istreambuf_iterator<char>(cache)), std::istreambuf_iterator<char>());
    EXPECT_EQ(parse_ignored_packages(substring(kept)), std::vector<std::string>{"Extra"});
    // The User package is never left out.
    EXPECT_TRUE(packages->resource_exists("Packages/User/Preferences.corvane-settings", nullptr));
    loader.reset();
}

}  // namespace
