#pragma once
// The end of start-up, once everything is loaded: the application's window
// list, which then answers the desktop and later starts, its first window
// shown, and this start's command line opened in it.

class app_loader;
class application_window_list;

// Null, with "Unable to create window" logged, when no window could be made.
application_window_list* start_windows(app_loader* loader);
