#pragma once
// The settings of text widgets (input rows, panels) follow the theme: the
// chain of "Widget - Theme.corvane-settings" takes as its only parent the
// chain named after the current theme, "Widget - <theme>.corvane-settings".

class settings;
class settings_loader;

// Relinks and notifies the widget layer's listeners when the theme's chain
// is not its parent yet; nothing otherwise.
void follow_widget_theme_settings(settings_loader& files, settings const& preferences);
