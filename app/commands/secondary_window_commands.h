#pragma once
// The application's commands that open the small windows: about,
// licences and attribution, changelog, the update check's window, and the
// indexing status window, which is raised when one is open already.

class application_window_list;

void add_secondary_window_commands(application_window_list& windows);

// The changelog after an update: when the restored session was written by
// an older build.
void show_changelog_after_update(application_window_list& windows);
