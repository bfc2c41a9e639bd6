#pragma once
// The application's commands that ask the desktop: open files or folders
// from its dialogs, a recent folder, a folder in the file manager, the
// interface font from the font chooser; and the crash for testing the
// crash reporter.

#include <string>

class application_window_list;
class settings_loader;

void add_dialog_commands(application_window_list& windows, settings_loader* settings_files);

// "packages" and "platform" expanded: the variables that need no window.
std::string expand_application_variables(std::string const& text);
