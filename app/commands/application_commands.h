#pragma once
// The application's own commands, found after every window's: new windows
// and files, the recent files and folders, the font size of the
// preferences, one user setting, and URLs opened with the desktop.

class application_window_list;
class settings_loader;

// `settings_files` (not owned) serves the font and setting commands.
void add_application_commands(application_window_list& windows, settings_loader* settings_files);

// "set_user_setting" writes only a plain settings file name in the user's
// package: no "/", no "..", not empty.
bool is_user_settings_file_name(char const* name);
