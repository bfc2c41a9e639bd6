#pragma once
// Openers the application's commands use: a folder chosen to be opened goes
// to the most recent window when it is empty, else to a new one; a new
// document asked for by the desktop goes to the front window on the
// current desktop, else to a new window.

#include <string>

class application_window_list;

void open_folder(application_window_list& windows, std::string const& path);
void new_file_request(application_window_list& windows);
