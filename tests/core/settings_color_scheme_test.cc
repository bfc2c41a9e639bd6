/*
 * Checks how a settings layer chooses the names of its color scheme and theme. A name other than
 * "auto" is used as it is; "auto" switches to the dark or light key according to
 * px_dark_mode_query, and an absent, empty or integer name gives the caller's default and a false
 * result. One table drives both lookups, with desktop_appearance setting the global query for each
 * row, and the remaining tests cover views, parent layers and a null query.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dark_mode.h"
#include "core/settings.h"

namespace {

bool dark_desktop() { return true; }
bool light_desktop() { return false; }

// Restores a light desktop whatever the test did.
struct desktop_appearance {
    explicit desktop_appearance(bool dark) { px_dark_mode_query = dark ? dark_desktop : light_desktop; }
    // The query is a global, so two of these must not overlap: the destructor stores null rather
    // than the value it found.
    ~desktop_appearance() { px_dark_mode_query = nullptr; }
};

// One row: the entries to set, the desktop to pretend, the name that must come out, and whether it
// came from the settings rather than the default.
struct scheme_case {
    std::vector<std::pair<char const*, value>> entries;
    bool dark;
    char const* expected;
    bool chosen;
};

TEST(settings_color_scheme_name, cases) {
    char const* const fallback = "Fallback.corvane-color-scheme";
    scheme_case const cases[] = {
        {{}, false, fallback, false},
        {{{"color_scheme", value("Mine.corvane-color-scheme")}}, false, "Mine.corvane-color-scheme", true},
        {{{"color_scheme", value("")}}, false, fallback, false},
        {{{"color_scheme", value::make_int(3)}}, false, fallback, false},
        {{{"color_scheme", value("auto")}, {"dark_color_scheme", value("Dark")}, {"light_color_scheme", value("Light")}},
         true, "Dark", true},
        {{{"color_scheme", value("auto")}, {"dark_color_scheme", value("Dark")}, {"light_color_scheme", value("Light")}},
         false, "Light", true},
        // Nothing for the appearance: the word stays "auto", so the default.
        {{{"color_scheme", value("auto")}, {"light_color_scheme", value("Light")}}, true, fallback, false},
        {{{"color_scheme", value("auto")}, {"light_color_scheme", value("auto")}}, false, fallback, false},
        {{{"color_scheme", value("auto")}, {"dark_color_scheme", value("")}}, true, fallback, false},
        // The comparison with "auto" is exact.
        {{{"color_scheme", value("Auto")}, {"light_color_scheme", value("Light")}}, false, "Auto", true},
        // Only "auto" consults the appearance keys.
        {{{"dark_color_scheme", value("Dark")}}, true, fallback, false},
    };
    for (auto const& c : cases) {
        desktop_appearance appearance(c.dark);
        settings layer;
        for (auto const& [key, v] : c.entries) layer.set(key, value(v));
        std::string name;
        EXPECT_EQ(layer.color_scheme_name(&name, fallback), c.chosen) << c.expected;
        EXPECT_EQ(name, c.expected);

        // The theme's keys follow the same rule.
        settings themes;
        for (auto const& [key, v] : c.entries) {
            std::string theme_key = key;
            // The 12 characters of "color_scheme" are swapped for "theme", so "dark_color_scheme"
            // becomes "dark_theme".
            theme_key.replace(theme_key.find("color_scheme"), 12, "theme");
            themes.set(theme_key, value(v));
        }
        substring theme;
        EXPECT_EQ(themes.theme_name(&theme, fallback), c.chosen) << c.expected;
        EXPECT_EQ(theme.str(), c.expected);
    }
}

TEST(settings_theme_name, the_name_views_the_setting_or_the_default) {
    settings layer;
    substring name;
    char const* const fallback = "Default.corvane-theme";
    EXPECT_FALSE(layer.theme_name(&name, fallback));
    // Pointers are compared, not text: theme_name copies nothing, so its result lasts only as long
    // as the default or the stored string it points into.
    EXPECT_EQ(name.begin, fallback);
    layer.set("theme", value("Mine.corvane-theme"));
    EXPECT_TRUE(layer.theme_name(&name, fallback));
    EXPECT_EQ(name.begin, layer.get("theme")->as_string().data());
}

TEST(settings_color_scheme_name, reads_through_parent_layers) {
    desktop_appearance appearance(true);
    SP<settings> base(new settings);
    base->set("dark_color_scheme", value("Base dark"));
    SP<settings> user(new settings);
    // The layer that says "auto" has no dark name of its own, so the second lookup must climb to
    // the base too.
    user->set("color_scheme", value("auto"));
    user->add_parent(base);
    std::string name;
    EXPECT_TRUE(user->color_scheme_name(&name, "Default"));
    EXPECT_EQ(name, "Base dark");
}

TEST(settings_color_scheme_name, a_desktop_that_never_answered_is_light) {
    // A null query counts as light, so the lookup has to test the pointer before calling it.
    px_dark_mode_query = nullptr;
    settings layer;
    layer.set("color_scheme", value("auto"));
    layer.set("dark_color_scheme", value("Dark"));
    layer.set("light_color_scheme", value("Light"));
    std::string name;
    EXPECT_TRUE(layer.color_scheme_name(&name, "Default"));
    EXPECT_EQ(name, "Light");
}

}  // namespace
