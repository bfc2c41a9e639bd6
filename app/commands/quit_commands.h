#pragma once
// The application's "exit" and "hot_exit": the shut-down in the mode the
// preferences choose, or always keeping unsaved text in the session; once
// every window is closed the process ends. A failed or cancelled shut-down
// leaves the windows still open working.

class application_window_list;

void add_quit_commands(application_window_list& windows);
