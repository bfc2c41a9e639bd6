/*
 * Builds the nested map that tells a plug-in how the interface looks, with the entries system,
 * theme and color_scheme. The last two pair the name as it is set in the preferences with the name
 * it resolves to, so a caller can tell a setting from its outcome. Nothing is kept between calls,
 * and built-in default names stand in when the settings loader or the preferences are absent.
 */
#include "plugin/host/ui_info_request.h"

#include <string>

#include "app/window/edit_window.h"
#include "core/dark_mode.h"
#include "core/settings.h"
#include "core/settings_loader.h"
#include "core/value_map.h"
#include "plugin/host/plugin_host_services.h"
#include "plugin/host/plugin_windows.h"
#include "render/color_text.h"
#include "ui/theme/palette.h"

namespace {

constexpr char const default_theme[] = "Default.corvane-theme";
constexpr char const default_color_scheme[] = "Velmora.corvane-color-scheme";

// A setting of another kind counts as unset: a theme stored as a number gives the fallback,
// because as_string is reached after the kind check.
std::string string_setting(settings const* preferences, char const* key, char const* fallback) {
    value const* v = preferences ? preferences->get(key) : nullptr;
    return v && v->kind() == vkSTRING ? v->as_string() : std::string(fallback);
}

value named(std::string const& set, std::string const& resolved) {
    value_map entry;
    entry["value"] = value(set);
    entry["resolved_value"] = value(resolved);
    return value(std::move(entry));
}

value palette_of(theme const& t) {
    value_map colors;
    for (int i = 0; i < palette::count; ++i) {
        char text[10];
        // Palette entry i is read at palette_color(i + 1), so the first name takes color 1, not
        // color 0. The string copy is made before the local buffer goes out of scope.
        colors[palette::name(palette::index(i))] = value(std::string(format_hex_color(packed_color{t.palette_color(i + 1)}, text)));
    }
    return value(std::move(colors));
}

}  // namespace

value api_ui_info() {
    settings_loader* loader = plugin_services().settings;
    SP<settings> const preferences = loader ? loader->load("Preferences.corvane-settings") : nullptr;
    value_map info;
    value_map system;
    system["style"] = value(px_is_dark_mode() ? "dark" : "light");
    info["system"] = value(std::move(system));

    // Starts as the default and changes when there are preferences to ask, so without them value
    // and resolved_value both hold the default name.
    substring theme_name(default_theme);
    if (preferences) preferences->theme_name(&theme_name, substring(default_theme));
    value theme_entry = named(string_setting(preferences.get(), "theme", default_theme), theme_name.str());
    // The loaded theme keeps no style of its own: it follows the system.
    theme_entry.as_object()["style"] = value("system");
    info["theme"] = std::move(theme_entry);

    std::string scheme_name = default_color_scheme;
    if (preferences) preferences->color_scheme_name(&scheme_name, substring(default_color_scheme));
    value scheme_entry =
        named(string_setting(preferences.get(), "color_scheme", default_color_scheme), scheme_name);
    plugin_window_source* windows = current_plugin_window_source();
    edit_window* window = windows ? windows->current_window() : nullptr;
    // The palette also stays out when the window has no theme, so a reader of this map has to
    // allow for the missing key.
    if (window && window->current_theme()) scheme_entry.as_object()["palette"] = palette_of(*window->current_theme());
    info["color_scheme"] = std::move(scheme_entry);
    return value(std::move(info));
}
