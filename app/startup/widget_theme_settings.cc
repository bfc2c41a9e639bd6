/*
 * Looks up the settings chain named after the current theme and makes it the parent of the shared
 * widget layer.
 */
#include "app/startup/widget_theme_settings.h"

#include <string>

#include "core/path_functions.h"
#include "core/settings.h"
#include "core/settings_loader.h"

void follow_widget_theme_settings(settings_loader& files, settings const& preferences) {
    substring theme;
    preferences.theme_name(&theme, "Default.corvane-theme");
    std::string const themed = "Widget - " + base_name(theme).str() + ".corvane-settings";
    SP<settings> const widget = files.load("Widget - Theme.corvane-settings");
    SP<settings> const of_theme = files.load(themed.c_str());
    // Stopping when the link is already there spares the listeners a needless notification.
    if (!widget || !of_theme || widget->has_parent(of_theme.get())) return;
    // Without this the previous theme's chain would remain a parent beside the new one.
    widget->clear_parents();
    widget->add_parent(of_theme);
    widget->notify_changed();
}
