/*
 * Classifies a theme name by string comparison alone, and the first rule that fits decides: exact
 * names, then the "Yaru-" prefix, then the general "-dark" ending.
 */
#include "platform/theme_darkness.h"

#include <strings.h>

#include <initializer_list>

namespace {

bool ends_with(char const* text, char const* suffix, bool ignore_case) {
    std::size_t const n = std::strlen(text);
    std::size_t const m = std::strlen(suffix);
    // Without this check a short text would be compared from before its start.
    if (n < m) return false;
    return ignore_case ? strcasecmp(text + n - m, suffix) == 0 : std::strcmp(text + n - m, suffix) == 0;
}

}  // namespace

theme_name_verdict theme_darkness_by_name(char const* name) {
    if (!name || !*name) return theme_name_verdict::light;
    for (char const* light : {"Adwaita", "HighContrast", "Raleigh", "Ambiance", "Radiance", "Yaru"})
        if (std::strcmp(name, light) == 0) return theme_name_verdict::light;
    // Case counts here: "Yaru-blue-dark" is dark but "Yaru-blue-Dark" is light, while "Foo-Dark"
    // reaches the rule below and is dark.
    if (std::strncmp(name, "Yaru-", 5) == 0)
        return ends_with(name, "-dark", false) ? theme_name_verdict::dark : theme_name_verdict::light;
    if (ends_with(name, "-dark", true)) return theme_name_verdict::dark;
    return theme_name_verdict::unknown;
}
