#pragma once
// The states, saved geometry, virtual desktop and monitors of native
// windows. Main thread; a null window does nothing and answers false, empty
// or 0.

#include <cstdint>
#include <string>
#include <vector>

struct px_window_t;

bool px_window_is_fullscreen(px_window_t* window);
// Asks GTK only when the state differs.
void px_window_set_fullscreen(px_window_t* window, bool fullscreen);
// False when GTK cannot tell.
bool px_window_is_maximized(px_window_t* window);
void px_window_set_maximized(px_window_t* window, bool maximized);

// Twelve numbers: the states full screen, maximised, iconified, sticky and
// keep above, the frame (the one before full screen for a full-screen
// window), the screen's size and the virtual desktop.
std::string px_window_get_geometry_string(px_window_t* window);
// Ignored unless the string holds eleven or twelve numbers and was written
// on a screen of today's size.
void px_window_restore_geometry(px_window_t* window, std::string const& geometry, bool restore_fullscreen,
                                bool restore_desktop);

// Before the window is mapped the desktop is kept and applied then; -1 does
// nothing.
void px_window_move_to_desktop(px_window_t* window, int32_t desktop);
// True when the desktop cannot be read or the window is on all of them.
bool px_window_is_on_current_desktop(px_window_t* window);
// False when withdrawn or iconified; true when sticky or on a workspace the
// desktop does not switch.
bool px_window_is_on_current_workspace(px_window_t* window);

struct px_monitor {
    double left, top, right, bottom;
    double scale;  // always 1 here
};
// The default screen's monitors with an area, in order.
std::vector<px_monitor> px_get_monitors();
