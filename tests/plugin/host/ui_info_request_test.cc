// The interface's look as a plug-in reads it over the wire: the desktop's
// style, the theme and colour scheme the preferences set with the names
// they resolve to ("auto" by the desktop's style, a default when unset),
// and the eleven palette colours of the window's theme as "#rrggbb[aa]".

#include <gtest/gtest.h>

#include <cstdio>

#include "core/settings_loader.h"
#include "plugin/host/plugin_host_services.h"
#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

// Colours told apart by their number, opaque and translucent.
class palette_theme final : public theme {
public:
    void style_match(control const&, style_record*) const override {}
    double font_size() const override { return 11; }
    int32_t default_font_style() const override { return -1; }
    uint32_t palette_color(int n) const override {
        return uint32_t(n) * 0x10 | uint32_t(n) * 0x0700 | uint32_t(255 - n) << 16 | (n % 2 ? 0xffu : 0x80u) << 24;
    }
};

class ui_info_request_threads : public host_testing::plugin_window_fixture {
protected:
    void SetUp() override {
        plugin_window_fixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        plugin_services().settings = settings_files.get();
        preferences = settings_files->load("Preferences.corvane-settings");
        ASSERT_TRUE(preferences);
    }
    void TearDown() override {
        plugin_services().settings = nullptr;
        plugin_window_fixture::TearDown();
    }
    value info(char const* group, char const* key) {
        value const answer = ask.answer<33>();
        value const* part = nullptr;
        value const* found = nullptr;
        if (!answer.find_member(substring(group), &part) || !part->find_member(substring(key), &found)) return value();
        return *found;
    }
    host_testing::runner_answers ask;
    SP<settings> preferences;
};

TEST_F(ui_info_request_threads, names_as_set_and_as_resolved) {
    EXPECT_EQ(info("system", "style"), value("light"));
    EXPECT_EQ(info("theme", "value"), value("Default.corvane-theme"));
    EXPECT_EQ(info("theme", "resolved_value"), value("Default.corvane-theme"));
    EXPECT_EQ(info("theme", "style"), value("system"));
    EXPECT_EQ(info("color_scheme", "value"), value("Velmora.corvane-color-scheme"));
    preferences->set("theme", value("auto"));
    preferences->set("light_theme", value("Day.corvane-theme"));
    preferences->set("color_scheme", value("Mine.corvane-color-scheme"));
    EXPECT_EQ(info("theme", "value"), value("auto"));
    // Without a desktop answer the style is light.
    EXPECT_EQ(info("theme", "resolved_value"), value("Day.corvane-theme"));
    EXPECT_EQ(info("color_scheme", "value"), value("Mine.corvane-color-scheme"));
    EXPECT_EQ(info("color_scheme", "resolved_value"), value("Mine.corvane-color-scheme"));
    // Not a string: the default.
    preferences->set("color_scheme", value::make_int(3));
    EXPECT_EQ(info("color_scheme", "value"), value("Velmora.corvane-color-scheme"));
}

TEST_F(ui_info_request_threads, the_palette_is_the_window_themes_colours) {
    // Without a theme the window has no palette to give.
    if (!window->current_theme()) {
        EXPECT_TRUE(info("color_scheme", "palette").is_null());
    }
    window->set_theme(new palette_theme());
    theme const* shown = window->current_theme();
    ASSERT_NE(shown, nullptr);
    value const colors = info("color_scheme", "palette");
    ASSERT_EQ(colors.kind(), vkOBJECT);
    char const* const names[] = {"foreground", "background", "accent", "redish", "orangish", "yellowish",
                                 "greenish", "cyanish", "bluish", "purplish", "pinkish"};
    ASSERT_EQ(colors.as_object().size(), std::size(names));
    for (int i = 0; i < 11; ++i) {
        uint32_t const rgba = shown->palette_color(i + 1);
        char expected[16];
        int n = std::snprintf(expected, sizeof expected, "#%02x%02x%02x", rgba & 0xff, rgba >> 8 & 0xff,
                              rgba >> 16 & 0xff);
        if (rgba >> 24 != 0xff) std::snprintf(expected + n, sizeof expected - n, "%02x", rgba >> 24);
        value const* got = nullptr;
        ASSERT_TRUE(colors.find_member(substring(names[i]), &got)) << names[i];
        EXPECT_EQ(*got, value(expected)) << names[i];
    }
}

}  // namespace
