#pragma once
// The startup notification a window completes when it opens on behalf of a
// launcher or a second instance.

struct px_window_t;

// Does nothing for a window that has no GDK window yet.
void px_window_set_startup_id(px_window_t* window, char const* startup_id);
