#pragma once
// Which desktop the editor runs under, from the session's environment.

// XDG_SESSION_DESKTOP names KDE: "KDE" or "plasma", in any case.
bool is_kde_session(char const* session_desktop);
// XDG_CURRENT_DESKTOP (a colon-separated list) contains "GNOME".
bool is_gnome_desktop(char const* current_desktop);
