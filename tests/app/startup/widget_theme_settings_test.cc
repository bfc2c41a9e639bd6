// The widgets' settings layer follows the theme named in the preferences:
// its chain takes the theme's widget settings as its only parent, and its
// listeners hear of a new theme once and of the same theme never.

#include "app/startup/widget_theme_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/settings_loader.h"
#include "tests/support/watched_package_loader.h"

namespace {

TEST(widget_theme_settings, the_widget_layer_takes_the_current_themes_widget_settings) {
    init_core();
    test_support::watched_package_loader packages;
    packages.files["Packages/Default/Widget - Default.corvane-settings"].bytes = R"({"font_size": 9})";
    packages.files["Packages/Other/Widget - Other.corvane-settings"].bytes = R"({"font_size": 14})";
    settings_loader files(&packages, nullptr);
    SP<settings> widget = files.load("Widget - Theme.corvane-settings");
    int notified = 0;
    widget->add_on_change(&notified, [&notified] { ++notified; });
    auto font_size = [&widget] {
        int size = 0;
        value const* v = widget->get("font_size");
        return v && v->copy_to(&size) ? size : 0;
    };

    settings preferences;
    follow_widget_theme_settings(files, preferences);
    EXPECT_EQ(font_size(), 9) << "the default theme's";
    EXPECT_EQ(notified, 1);
    follow_widget_theme_settings(files, preferences);
    EXPECT_EQ(notified, 1) << "the same theme changes nothing";

    preferences.set("theme", value("Other.corvane-theme"));
    follow_widget_theme_settings(files, preferences);
    EXPECT_EQ(font_size(), 14);
    EXPECT_EQ(notified, 2);
    // The earlier theme's layer is no parent any more.
    preferences.set("theme", value("Missing.corvane-theme"));
    follow_widget_theme_settings(files, preferences);
    EXPECT_EQ(font_size(), 0);
    EXPECT_EQ(notified, 3);
}

}  // namespace
