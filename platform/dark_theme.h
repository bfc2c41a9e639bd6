#pragma once
// Whether the GTK theme is dark, kept until the theme changes, and the one
// connection per process to GTK's theme and overlay-scrolling settings.
// Main thread.

#include "core/function.h"

// Computed on first use: the theme's name, else its selection colour.
bool px_is_dark_theme();
// Called when a theme change flips the answer; replaces the previous one.
void px_set_theme_change_callback(function<void()>&& callback);

struct px_window_t;
// GTK's "gtk-application-prefer-dark-theme", set only when it differs; a
// null window does nothing.
void px_set_prefer_dark_theme(px_window_t* window, bool prefer);

// Connects "notify::gtk-theme-name" and "notify::overlay-scrolling" of the
// default settings once per process (px_create_window calls it).
void connect_theme_notifications();
