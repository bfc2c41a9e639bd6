#pragma once
// The application's own commands, found after every window's: new windows
// and files, the recent files and folders, the font size of the
// preferences, one user setting, URLs opened with the desktop, and those of
// the dialogs, the workspaces and the small windows.

#include <string>

class application_window_list;
class history_list;
class settings_loader;
class value;

// `settings_files` (not owned) serves the font and setting commands.
void add_application_commands(application_window_list& windows, settings_loader* settings_files);

// "set_user_setting" writes only a plain settings file name in the user's
// package: no "/", no "..", not empty.
bool is_user_settings_file_name(char const* name);

// The history's entry at the argument "index", when it is valid.
bool history_entry(history_list const& history, value const& args, std::string* out);
