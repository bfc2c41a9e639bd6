/*
 * Compares values of session variables; a null value, as getenv gives for an unset variable,
 * matches neither desktop.
 */
#include "platform/desktop_session.h"

#include <strings.h>

#include <cstring>

bool is_kde_session(char const* session_desktop) {
    return session_desktop && (strcasecmp(session_desktop, "KDE") == 0 || strcasecmp(session_desktop, "plasma") == 0);
}

bool is_gnome_desktop(char const* current_desktop) {
    // Case matters here: "ubuntu:GNOME" matches, "gnome" does not.
    return current_desktop && std::strstr(current_desktop, "GNOME") != nullptr;
}
