#pragma once
// Process-wide values of the platform layer that the application hands over
// from its global settings at start-up. Main thread.

// "reveal_menu": Alt shows an auto-hidden menu bar. Default true.
void px_set_reveal_menu(bool reveal);
bool px_reveal_menu();

// "gtk_enable_key_translation". Default true.
void px_set_key_translation(bool enabled);
bool px_key_translation();

// "x11_wm_bypass_compositor": the value windows give the window manager;
// -1 leaves the property alone. Default 2.
void px_set_compositor_bypass(int value);
int px_compositor_bypass();

// "gtk_client_side_window_decorations": overrides the default, which is
// whether the desktop is GNOME.
void px_set_client_side_decorations(bool enabled);
bool px_client_side_decorations();
