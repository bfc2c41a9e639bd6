/*
 * Checks the verdict that a theme's name alone gives: dark, light, or unknown when the name does
 * not settle it.
 */
#include "platform/theme_darkness.h"

#include <gtest/gtest.h>

namespace {

TEST(theme_darkness, names_decide_or_defer_to_the_colours) {
    using v = theme_name_verdict;
    // Dark needs the ending "-dark": "dark" alone and "Adwaita-dark-ish" stay unknown. Case is
    // ignored for Arc and Adwaita, but "Yaru-Dark" is light where "Yaru-dark" is dark.
    struct {
        char const* name;
        theme_name_verdict verdict;
    } const cases[] = {
        {"Yaru-dark", v::dark},       {"Yaru", v::light},          {"Yaru-light", v::light},
        {"Yaru-Dark", v::light},      {"Yaru-blue-dark", v::dark}, {"Arc-Dark", v::dark},
        {"Arc-dark", v::dark},        {"Adwaita-DARK", v::dark},   {"HighContrast", v::light},
        {"Adwaita", v::light},        {"Raleigh", v::light},       {"Ambiance", v::light},
        {"Radiance", v::light},       {"", v::light},              {nullptr, v::light},
        // The misspelt name is no known light theme: its colours decide.
        {"HighConstrast", v::unknown}, {"Adwaita-dark-ish", v::unknown}, {"dark", v::unknown},
        {"Arc", v::unknown},
    };
    // A null name is valid input and gives light, as the empty one does.
    for (auto const& c : cases)
        EXPECT_EQ(theme_darkness_by_name(c.name), c.verdict) << (c.name ? c.name : "(null)");
}

}  // namespace
