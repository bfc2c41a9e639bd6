#pragma once
// What a GTK theme's name says about its darkness.

#include <cstring>

enum class theme_name_verdict { light, dark, unknown };

// Light for no name and the known light themes; among "Yaru-" names dark
// exactly for a "-dark" ending; other names ending in "-dark" (any case) are
// dark; every other name needs a look at the theme's colours.
theme_name_verdict theme_darkness_by_name(char const* name);
