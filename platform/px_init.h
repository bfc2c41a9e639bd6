#pragma once
// Start-up of the platform layer: checks that the desktop libraries were
// bound, starts GTK, makes the application object, finds the UI scale and
// installs the main queue's wake-up in the GLib loop.

class px_application_event_handler;

// `headless` is for processes that show no windows: GTK is then started only
// as far as it can be without a display, and the UI scale is left alone.
// Otherwise false when GTK finds no display. Also false, after saying so on
// standard error, when a required GTK or Cairo function is missing. GTK may
// take its own options out of argc and argv. Main thread, once.
bool px_init(char const* application_name, char const* application_id, int* argc, char*** argv, bool headless);

// The names given to px_init ("" before).
char const* px_application_name();
// The desktop flags px_init found.
bool px_is_kde_session();
bool px_is_gnome_session();

// The keyboard modifier bits currently held (the input code keeps them).
unsigned px_get_modifier_state();
void px_set_modifier_state(unsigned modifiers);

// Whether the user asked for safe mode at start: never on this platform.
bool px_safe_mode_requested();

// The application's handler, null until set. Main thread.
void px_set_application_event_handler(px_application_event_handler* handler);
px_application_event_handler* px_application_handler();

// Releases the GTK application object; the main loop's teardown calls it.
void release_application_object();
