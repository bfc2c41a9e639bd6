// The scheme store: the default styler, failures shown once (or only
// logged when asked) and never cached, retired paths redirected, and
// changed files forgotten.

#include "tandril/text/syntax/color_scheme_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/named_notifications.h"
#include "core/notification_manager.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/syntax/scheme_fixtures.h"

namespace {

// Runs a ColorSchemeStore over schemes in memory, with the clock, the user's messages and the log
// all under the test's control. Comparing shared() tells whether two stylers rest on the same
// loaded scheme, and so whether a request was served from the cache, loaded anew or given the
// default. Messages and reload notifications come through the main queue, so a test calls drain()
// before it counts them. The clock below isn't set back between tests and only moves forward.
int64_t now_ms = 10000;
int64_t test_clock() { return now_ms; }

// Lives longer than a test, so the fixture's constructor empties it.
std::vector<std::string> shown_texts;
void show_text(std::string const& text) { shown_texts.push_back(text); }

struct ColorSchemeStoreTest : ::testing::Test {
    ColorSchemeStoreTest() {
        shown_texts.clear();
        set_notification_manager(new NotificationManager(false, show_text, test_clock));
        add_notification_listener(this, "reload_file_settings", [this](void*) { ++reloads; });
    }
    // The order matters: the queue is emptied first, then the listener that captured this fixture
    // is removed, and the manager goes last.
    ~ColorSchemeStoreTest() override {
        // What this test posted reaches this test's manager, not the next one.
        drain();
        remove_notification_listeners(this);
        destroy_notification_manager();
    }
    // Delivers what was posted to the main queue.
    void drain() {
        // The marker runs after what was posted before it. It writes to a local variable, which is
        // why this function must wait for it.
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
    }

    // A member, so it outlives the store each test makes on its stack; the store's destructor
    // still has to take its listeners off it.
    test_support::scheme_test_loader loader;
    int reloads = 0;
};

TEST_F(ColorSchemeStoreTest, the_empty_path_gives_the_default_styler) {
    ColorSchemeStore store(&loader);
    EXPECT_EQ(loader.listener_count(), 4u);
    ScopeNameTable scopes;
    SP<Styler> styler = store.get_styler("");
    EXPECT_EQ(test_support::describe(*styler->style_for_scope(scopes.intern("source.c"))), "fg ff000000 bg -");
    EXPECT_EQ(styler->shared(), store.default_styler()->shared());
    // Each request makes a styler of its own, even where the scheme beneath it is shared.
    EXPECT_NE(styler.get(), store.get_styler("").get());
}

TEST_F(ColorSchemeStoreTest, a_missing_scheme_is_shown_once_and_not_cached) {
    ColorSchemeStore store(&loader);
    std::string const path = "Packages/Nowhere/X.corvane-color-scheme";
    std::string const shown = "Error loading colour scheme " + path + ": Unable to find " + path;
    test_support::log_lines log;
    SP<Styler> first = store.get_styler(path);
    EXPECT_EQ(first->shared(), store.default_styler()->shared());
    // The second failure has the same text and comes 1999 ms after the first, so the user isn't
    // shown it again.
    now_ms += 1999;
    store.get_styler(path);
    drain();
    EXPECT_EQ(shown_texts, std::vector<std::string>{shown});
    // Each request tries the load again and logs it.
    EXPECT_EQ(log.containing("error: " + shown).size(), 2u);
    now_ms += 2000;
    // No change is announced for the new file. The next request can find it only because the
    // failure before it wasn't kept.
    loader.files[path] = R"({"globals": {"background": "#000000"}})";
    SP<Styler> found = store.get_styler(path);
    EXPECT_NE(found->shared(), store.default_styler()->shared());
    EXPECT_EQ(test_support::packed_hex(found->globals().background), "ff000000");
}

TEST_F(ColorSchemeStoreTest, a_failure_not_for_the_user_is_only_logged) {
    ColorSchemeStore store(&loader);
    std::string const path = "Packages/Nowhere/X.corvane-color-scheme";
    std::string const shown = "Error loading colour scheme " + path + ": Unable to find " + path;
    test_support::log_lines log;
    // With false the failure reaches the log but not the user. The clock stands still until the
    // next request, so a quiet failure that counted as shown would hold that message back.
    SP<Styler> quiet = store.get_styler(path, false);
    EXPECT_EQ(quiet->shared(), store.default_styler()->shared());
    drain();
    EXPECT_TRUE(shown_texts.empty());
    EXPECT_EQ(log.containing("error: " + shown).size(), 1u);
    // Nothing of it is remembered: the next request for the user shows it.
    store.get_styler(path);
    drain();
    EXPECT_EQ(shown_texts, std::vector<std::string>{shown});
}

TEST_F(ColorSchemeStoreTest, a_broken_scheme_falls_back_whole) {
    ColorSchemeStore store(&loader);
    std::string const path = "Packages/A/Broken.corvane-color-scheme";
    // The globals are sound, and only the second rule, a number, is wrong. The black background
    // must not survive: the styler reports the default's white.
    loader.files[path] = R"({"globals": {"background": "#000000"}, "rules": [{"scope": "a"}, 5]})";
    test_support::log_lines log;
    SP<Styler> styler = store.get_styler(path);
    EXPECT_EQ(styler->shared(), store.default_styler()->shared());
    EXPECT_EQ(test_support::packed_hex(styler->globals().background), "ffffffff");
    EXPECT_EQ(log.containing("Error loading colour scheme " + path + ": rules must be maps").size(), 1u);
}

TEST_F(ColorSchemeStoreTest, retired_paths_redirect_and_are_cached_under_their_own) {
    ColorSchemeStore store(&loader);
    loader.files["Packages/Color Scheme - Legacy/Cinderwood.tmTheme"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>settings</key><array>
           <dict><key>settings</key><dict><key>background</key><string>#123456</string></dict></dict>
           </array></dict></plist>)";
    // Spelled in lower case, unlike the folder names elsewhere, so the redirect has to match
    // without regard to case.
    std::string const retired = "packages/color scheme - default/Cinderwood.tmTheme";
    test_support::log_lines log;
    SP<Styler> first = store.get_styler(retired);
    SP<Styler> second = store.get_styler(retired);
    EXPECT_EQ(first->shared(), second->shared());
    // Packed with alpha on top, then blue, green and red, so #123456 reads ff 56 34 12.
    EXPECT_EQ(test_support::packed_hex(first->globals().background), "ff563412");
    // Two requests but one line: the second is answered from the cache under the retired path and
    // doesn't go through the redirect again.
    EXPECT_EQ(log.containing("\"" + retired + "\" is no longer maintained and is now part of \"Color Scheme - Legacy\"")
                  .size(),
              1u);
    // Not retired: loaded where it is, and missing there.
    SP<Styler> other = store.get_styler("Packages/Color Scheme - Default/Cinderwood2.tmTheme");
    EXPECT_EQ(other->shared(), store.default_styler()->shared());
}

TEST_F(ColorSchemeStoreTest, changes_drop_schemes_of_the_same_base_name) {
    ColorSchemeStore store(&loader);
    loader.files["Packages/A/X.tmTheme"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>settings</key><array>
           <dict><key>settings</key><dict><key>background</key><string>#111111</string></dict></dict>
           </array></dict></plist>)";
    loader.files["Packages/B/X.corvane-color-scheme"] = R"({"globals": {"background": "#222222"}})";
    loader.files["Packages/B/Y.corvane-color-scheme"] = R"({"globals": {"background": "#333333"}})";
    // Two schemes with the base name X in different formats and folders, and one named Y that must
    // come through the change to X untouched.
    SP<Styler> x_plist = store.get_styler("Packages/A/X.tmTheme");
    SP<Styler> x_json = store.get_styler("Packages/B/X.corvane-color-scheme");
    SP<Styler> y = store.get_styler("Packages/B/Y.corvane-color-scheme");
    // The JSON twin lies on top of the property list.
    EXPECT_EQ(test_support::packed_hex(x_plist->globals().background), "ff222222");

    loader.files["Packages/User/X.corvane-color-scheme"] = R"({"globals": {"background": "#444444"}})";
    // Neither loaded path is the one announced. Both X schemes are dropped because the new file
    // shares their base name and now lies on top of them, which turns the background from 222222
    // to 444444.
    loader.announce_change("Packages/User/X.corvane-color-scheme");
    drain();
    EXPECT_EQ(reloads, 1);
    // The old scheme lives on in the styler that holds it.
    EXPECT_EQ(test_support::packed_hex(x_plist->globals().background), "ff222222");
    EXPECT_NE(store.get_styler("Packages/A/X.tmTheme")->shared(), x_plist->shared());
    EXPECT_EQ(test_support::packed_hex(store.get_styler("Packages/A/X.tmTheme")->globals().background), "ff444444");
    EXPECT_NE(store.get_styler("Packages/B/X.corvane-color-scheme")->shared(), x_json->shared());
    // The same shared scheme as before shows that Y stayed in the cache.
    EXPECT_EQ(store.get_styler("Packages/B/Y.corvane-color-scheme")->shared(), y->shared());

    // Three announcements raise the count only from 1 to 3, since a .txt file is no scheme and
    // asks for no reload.
    loader.announce_change("Packages/B/Y.corvane-color-scheme");
    loader.announce_change("Packages/B/Unrelated.txt");
    loader.announce_change("Packages/B/Z.hidden-tmTheme");
    drain();
    EXPECT_EQ(reloads, 3);
    EXPECT_NE(store.get_styler("Packages/B/Y.corvane-color-scheme")->shared(), y->shared());
}

TEST_F(ColorSchemeStoreTest, the_store_removes_its_listeners) {
    {
        // The inner block ends the store while the loader lives on. A listener left behind would
        // be called on a dead store at the next change.
        ColorSchemeStore store(&loader);
        EXPECT_EQ(loader.listener_count(), 4u);
    }
    EXPECT_EQ(loader.listener_count(), 0u);
}

}  // namespace
